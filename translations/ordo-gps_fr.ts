<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AppState</name>
    <message>
        <location filename="../src/app/appstate.cpp" line="60"/>
        <source>Powering Off</source>
        <translation>Extinction</translation>
    </message>
</context>
<context>
    <name>DepthLegend</name>
    <message>
        <location filename="../src/display/depthlegend.cpp" line="21"/>
        <source>ZOOM</source>
        <translation>ZOOM</translation>
    </message>
    <message>
        <location filename="../src/display/depthlegend.cpp" line="22"/>
        <source>FEET</source>
        <translation>PIEDS</translation>
    </message>
</context>
<context>
    <name>DisplayMenuForm</name>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="8"/>
        <source>Flasher</source>
        <translation>Cadran</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="12"/>
        <source>Vertical</source>
        <translation>Barre</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="16"/>
        <source>Vertical Zoom</source>
        <translation>Zoom vertical</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="20"/>
        <source>Chart</source>
        <translation>Graphique</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="24"/>
        <source>Chart Zoom</source>
        <translation>Graphique zoom</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="28"/>
        <source>GPS Map</source>
        <translation>Carte GPS</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="32"/>
        <source>Gauges</source>
        <translation>Jauges</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="36"/>
        <source>Temperature</source>
        <translation>Température</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="40"/>
        <source>Sonar / Map Split</source>
        <translation>Partage sonar / carte</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="44"/>
        <source>Map Only</source>
        <translation>Carte seule</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="48"/>
        <location filename="../src/forms/displaymenuform.cpp" line="125"/>
        <source>Backlight</source>
        <translation>Rétroéclairage</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="61"/>
        <source>Background Color</source>
        <translation>Couleur de fond</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="66"/>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="67"/>
        <source>Grey</source>
        <translation>Gris</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="68"/>
        <source>Night</source>
        <translation>Nuit</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="69"/>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="73"/>
        <source>Echo Colors</source>
        <translation>Couleurs des échos</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="78"/>
        <source>Red Green Yellow</source>
        <translation>Rouge vert jaune</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="79"/>
        <source>Red Orange Green</source>
        <translation>Rouge orange vert</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="80"/>
        <source>R-O-Y-LG-G-B</source>
        <translation>R-O-J-VC-V-B</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="81"/>
        <source>Grayscale</source>
        <translation>Niveaux de gris</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="85"/>
        <source>Screen Layout</source>
        <translation>Disposition</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="90"/>
        <source>Layout 1</source>
        <translation>Disposition 1</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="91"/>
        <source>Layout 2</source>
        <translation>Disposition 2</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="92"/>
        <source>Layout 3</source>
        <translation>Disposition 3</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="93"/>
        <source>Layout 4</source>
        <translation>Disposition 4</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.ui" line="97"/>
        <source>Save</source>
        <translation>Sauver</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.cpp" line="22"/>
        <location filename="../src/forms/displaymenuform.cpp" line="88"/>
        <source>Display</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <location filename="../src/forms/displaymenuform.cpp" line="167"/>
        <source>Layout %1 Saved</source>
        <translation>Disposition %1 enregistrée</translation>
    </message>
</context>
<context>
    <name>EULA</name>
    <message>
        <location filename="../src/app/eula.cpp" line="18"/>
        <source>I Agree</source>
        <translation>J&apos;accepte</translation>
    </message>
    <message>
        <location filename="../src/app/eula.cpp" line="19"/>
        <source>I Decline</source>
        <translation>Je refuse</translation>
    </message>
    <message>
        <location filename="../src/app/eula.cpp" line="33"/>
        <source>Ordo GPS — Safe Use on the Ice</source>
        <translation>Ordo GPS — Utilisation sûre sur la glace</translation>
    </message>
    <message>
        <location filename="../src/app/eula.cpp" line="42"/>
        <source>&lt;p&gt;This unit is an aid to fishing and navigation. It does not replace your own judgement, an official chart or a check of the ice.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Ice thickness and safety are never shown by this unit.&lt;/b&gt; Always test the ice before you step on it, fish with a companion and carry ice picks and a throw line.&lt;/p&gt;&lt;p&gt;Depths, positions and chart data can be wrong or out of date. Sonar echoes are affected by water conditions, the transducer&apos;s position and interference from other sonars. GPS positions depend on the satellites in view.&lt;/p&gt;&lt;p&gt;Do not watch the screen while driving a vehicle or a boat.&lt;/p&gt;&lt;p&gt;By selecting &lt;b&gt;I Agree&lt;/b&gt; you accept that you use the unit and its data at your own risk. Select &lt;b&gt;I Decline&lt;/b&gt; to switch the unit off.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Cet appareil est une aide à la pêche et à la navigation. Il ne remplace ni votre jugement, ni une carte officielle, ni une vérification de la glace.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Cet appareil n&apos;indique jamais l&apos;épaisseur ni la sûreté de la glace.&lt;/b&gt; Vérifiez toujours la glace avant d&apos;y marcher, pêchez accompagné et emportez des pics à glace et une corde de secours.&lt;/p&gt;&lt;p&gt;Les profondeurs, les positions et les données cartographiques peuvent être fausses ou périmées. Les échos du sonar dépendent de l&apos;eau, de la position de la sonde et des interférences d&apos;autres sonars. Les positions GPS dépendent des satellites visibles.&lt;/p&gt;&lt;p&gt;Ne regardez pas l&apos;écran en conduisant un véhicule ou un bateau.&lt;/p&gt;&lt;p&gt;En choisissant &lt;b&gt;J&apos;accepte&lt;/b&gt;, vous acceptez d&apos;utiliser l&apos;appareil et ses données à vos propres risques. Choisissez &lt;b&gt;Je refuse&lt;/b&gt; pour éteindre l&apos;appareil.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Gauge</name>
    <message>
        <location filename="../src/display/gauge.cpp" line="54"/>
        <source>SENSITIVITY</source>
        <translation>SENSIBILITÉ</translation>
    </message>
    <message>
        <location filename="../src/display/gauge.cpp" line="59"/>
        <source>IR</source>
        <translation>RI</translation>
    </message>
    <message>
        <location filename="../src/display/gauge.cpp" line="64"/>
        <source>TARGET</source>
        <translation>CIBLE</translation>
    </message>
    <message>
        <location filename="../src/display/gauge.cpp" line="69"/>
        <source>RANGE</source>
        <translation>PORTÉE</translation>
    </message>
    <message>
        <location filename="../src/display/gauge.cpp" line="105"/>
        <source>VOLTAGE</source>
        <translation>TENSION</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <location filename="../src/forms/mainmenu.cpp" line="93"/>
        <location filename="../src/forms/mainmenu.cpp" line="102"/>
        <source>GPS Status</source>
        <translation>État GPS</translation>
    </message>
</context>
<context>
    <name>MapMenu</name>
    <message>
        <location filename="../src/forms/mapmenu.cpp" line="15"/>
        <source>GPS Map</source>
        <translation>Carte GPS</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <location filename="../src/forms/messagebox.cpp" line="27"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../src/forms/messagebox.cpp" line="28"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>ReplayControl</name>
    <message>
        <source>Opening… %1 %</source>
        <translation>Ouverture… %1 %</translation>
    </message>
</context>
<context>
    <name>SonarMenuForm</name>
    <message>
        <source>Record Sonar</source>
        <translation>Enregistrer le sonar</translation>
    </message>
    <message>
        <source>No Replay</source>
        <translation>Pas de relecture</translation>
    </message>
    <message>
        <source>Stop recording to play a recording.</source>
        <translation>Arrêtez l’enregistrement pour relire un enregistrement.</translation>
    </message>
    <message>
        <source>End the replay to record.</source>
        <translation>Terminez la relecture pour enregistrer.</translation>
    </message>
    <message>
        <source>Export Track</source>
        <translation>Exporter la trace</translation>
    </message>
    <message>
        <source>Add to Depth Logs</source>
        <translation>Aux journaux</translation>
    </message>
    <message>
        <source>Busy with the card.</source>
        <translation>Carte occupée.</translation>
    </message>
    <message>
        <source>Choose a recording
in the replay list first.</source>
        <translation>Choisissez d’abord un enregistrement
dans la liste de relecture.</translation>
    </message>
    <message>
        <source>No SD Card</source>
        <translation>Pas de carte SD</translation>
    </message>
    <message>
        <source>The recording cannot be read.</source>
        <translation>L’enregistrement est illisible.</translation>
    </message>
    <message>
        <source>The recording holds no GPS position:
nothing exported.</source>
        <translation>L’enregistrement ne contient aucune position GPS :
rien n’a été exporté.</translation>
    </message>
    <message>
        <source>SD Card Full: Export Not Finished</source>
        <translation>Carte SD pleine : exportation inachevée</translation>
    </message>
    <message>
        <source>SD Card Removed: Export Not Finished</source>
        <translation>Carte SD retirée : exportation inachevée</translation>
    </message>
    <message>
        <source>Export cancelled.</source>
        <translation>Exportation annulée.</translation>
    </message>
    <message>
        <source>Too long: only its beginning was read.</source>
        <translation>Trop long : seul son début a été lu.</translation>
    </message>
    <message>
        <source>Export Failed</source>
        <translation>Échec de l’exportation</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Exportation…</translation>
    </message>
    <message>
        <source>Track exported, %1 points:
GPX/%2.gpx
Recordings/%2.csv</source>
        <translation>Trace exportée, %1 points :
GPX/%2.gpx
Recordings/%2.csv</translation>
    </message>
    <message>
        <source>Too long: the last %1 points were left out.</source>
        <translation>Trop long : les %1 derniers points ont été laissés de côté.</translation>
    </message>
    <message>
        <source>Written: GPX/%1.gpx</source>
        <translation>Écrit : GPX/%1.gpx</translation>
    </message>
    <message>
        <source>The recording is damaged:
exported up to the damage.</source>
        <translation>L’enregistrement est endommagé :
exporté jusqu’au dommage.</translation>
    </message>
    <message>
        <source>Adding…</source>
        <translation>Ajout…</translation>
    </message>
    <message>
        <source>Soundings added to the depth logs: %1.</source>
        <translation>Sondages ajoutés aux journaux de profondeur : %1.</translation>
    </message>
    <message>
        <source>The recording holds no sounding with a GPS position:
nothing added.</source>
        <translation>L’enregistrement ne contient aucun sondage avec une position GPS :
rien n’a été ajouté.</translation>
    </message>
    <message>
        <source>The recording is damaged:
added up to the damage.</source>
        <translation>L’enregistrement est endommagé :
ajouté jusqu’au dommage.</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="8"/>
        <location filename="../src/forms/sonarmenuform.cpp" line="120"/>
        <source>Sensitivity</source>
        <translation>Sensibilité</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="21"/>
        <location filename="../src/forms/sonarmenuform.cpp" line="130"/>
        <source>Range</source>
        <translation>Portée</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="35"/>
        <location filename="../src/forms/sonarmenuform.ui" line="57"/>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="39"/>
        <source>Dynamic</source>
        <translation>Dynamique</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="43"/>
        <location filename="../src/forms/sonarmenuform.cpp" line="132"/>
        <source>Zoom Depth</source>
        <translation>Profondeur zoom</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="61"/>
        <location filename="../src/forms/sonarmenuform.cpp" line="134"/>
        <source>Zoom Window</source>
        <translation>Fenêtre zoom</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="74"/>
        <location filename="../src/forms/sonarmenuform.cpp" line="121"/>
        <source>Interference Rejection</source>
        <translation>Rejet des interférences</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="87"/>
        <location filename="../src/forms/sonarmenuform.cpp" line="124"/>
        <source>Target Adjust</source>
        <translation>Réglage des cibles</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="100"/>
        <source>Cone Angle</source>
        <translation>Angle du cône</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="105"/>
        <source>8 Degrees</source>
        <translation>8 degrés</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="106"/>
        <source>20 Degrees</source>
        <translation>20 degrés</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="110"/>
        <source>Sonar Mode</source>
        <translation>Mode sonar</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="115"/>
        <source>Gain 1</source>
        <translation>Gain 1</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="116"/>
        <source>Gain 2</source>
        <translation>Gain 2</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.ui" line="120"/>
        <source>Max Ping Rate</source>
        <translation>Cadence max.</translation>
    </message>
    <message>
        <location filename="../src/forms/sonarmenuform.cpp" line="41"/>
        <location filename="../src/forms/sonarmenuform.cpp" line="63"/>
        <source>Sonar</source>
        <translation>Sonar</translation>
    </message>
</context>
<context>
    <name>SystemMenuForm</name>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="8"/>
        <source>Sonar Simulator</source>
        <translation>Simulateur sonar</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="13"/>
        <source>Off</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="14"/>
        <source>Ice Fishing</source>
        <translation>Pêche sur glace</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="15"/>
        <source>Open Water</source>
        <translation>Eau libre</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="19"/>
        <source>Depth Units</source>
        <translation>Unité prof.</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="24"/>
        <source>Feet</source>
        <translation>Pieds</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="25"/>
        <source>Meters</source>
        <translation>Mètres</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="29"/>
        <source>Temperature Units</source>
        <translation>Unité temp.</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="34"/>
        <source>°F   Fahrenheit</source>
        <translation>°F   Fahrenheit</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="35"/>
        <source>°C   Celsius</source>
        <translation>°C   Celsius</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="39"/>
        <source>Speed Units</source>
        <translation>Unité de vitesse</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="44"/>
        <source>Knots</source>
        <translation>Nœuds</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="45"/>
        <source>MPH</source>
        <translation>mi/h</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="46"/>
        <source>km/h</source>
        <translation>km/h</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="50"/>
        <source>Coordinate Format</source>
        <translation>Format coord.</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="55"/>
        <source>Deg Min Sec</source>
        <translation>Deg. min. s</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="56"/>
        <source>Deg Sec</source>
        <translation>Deg. min.</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="57"/>
        <source>Degrees</source>
        <translation>Degrés</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="61"/>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="66"/>
        <source>English</source>
        <translation>Anglais</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="67"/>
        <source>French</source>
        <translation>Français</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="71"/>
        <source>UTC Offset Hours</source>
        <translation>Décalage UTC (h)</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="106"/>
        <source>Transducer Offset</source>
        <translation>Décalage sonde</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="123"/>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="127"/>
        <source>Save</source>
        <translation>Sauver</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="131"/>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="135"/>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="139"/>
        <source>Menu Colors</source>
        <translation>Couleurs du menu</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="144"/>
        <source>Light</source>
        <translation>Clair</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="145"/>
        <source>Dark Mode</source>
        <translation>Mode sombre</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="149"/>
        <source>Powerdown</source>
        <translation>Coupure</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="205"/>
        <source>Time Left</source>
        <translation>Autonomie</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="205"/>
        <source>Capacity</source>
        <translation>Capacité</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="205"/>
        <source>Temperature</source>
        <translation>Température</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.cpp" line="160"/>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="205"/>
        <source>Battery Type</source>
        <translation>Type de batterie</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="205"/>
        <source>Lead-Acid</source>
        <translation>Plomb-acide</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="205"/>
        <source>Lithium LiFePO4</source>
        <translation>Lithium LiFePO4</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="205"/>
        <source>Dim Backlight</source>
        <translation>Atténuer l’écran</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="205"/>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="163"/>
        <source>Night Mode</source>
        <translation>Mode nuit</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="167"/>
        <source>Keypad Sound</source>
        <translation>Son des touches</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="179"/>
        <source>OS</source>
        <translation>Système</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="187"/>
        <source>Charts</source>
        <translation>Cartes</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="195"/>
        <source>Waiting for GPS...</source>
        <translation>Attente du GPS...</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.ui" line="199"/>
        <source>Battery</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.cpp" line="25"/>
        <location filename="../src/forms/systemmenuform.cpp" line="47"/>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.cpp" line="226"/>
        <source>Settings Saved</source>
        <translation>Réglages enregistrés</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.cpp" line="231"/>
        <location filename="../src/forms/systemmenuform.cpp" line="237"/>
        <source>Loading</source>
        <translation>Chargement</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.cpp" line="247"/>
        <source>Saved Settings Loaded</source>
        <translation>Réglages enregistrés chargés</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.cpp" line="248"/>
        <source>No Saved Settings Available</source>
        <translation>Aucun réglage enregistré</translation>
    </message>
    <message>
        <location filename="../src/forms/systemmenuform.cpp" line="256"/>
        <source>Default Settings Loaded</source>
        <translation>Réglages par défaut chargés</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>Réglages non enregistrés</translation>
    </message>
    <message>
        <source>Sonar and display settings loaded; no saved chart settings.</source>
        <translation>Réglages du sonar et de l'affichage chargés ; aucun réglage de carte enregistré.</translation>
    </message>
    <message>
        <source>Chart settings loaded; no saved sonar and display settings.</source>
        <translation>Réglages de carte chargés ; aucun réglage du sonar et de l'affichage enregistré.</translation>
    </message>
</context>
<context>
    <name>StationView</name>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Maintenant</translation>
    </message>
    <message>
        <source>Sunrise</source>
        <translation>Lever du soleil</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>Coucher du soleil</translation>
    </message>
    <message>
        <source>Moonrise</source>
        <translation>Lever de la lune</translation>
    </message>
    <message>
        <source>Moonset</source>
        <translation>Coucher de la lune</translation>
    </message>
</context>
<context>
    <name>TideView</name>
    <message>
        <source>ft</source>
        <translation>pi</translation>
    </message>
    <message>
        <source>fa</source>
        <translation>br</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Tide</source>
        <translation>Marée</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Haute</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Basse</translation>
    </message>
</context>
<context>
    <name>CurrentView</name>
    <message>
        <source>km/h</source>
        <translation>km/h</translation>
    </message>
    <message>
        <source>mph</source>
        <translation>mi/h</translation>
    </message>
    <message>
        <source>kn</source>
        <translation>nd</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Courant</translation>
    </message>
    <message>
        <source>Flood</source>
        <translation>Flot</translation>
    </message>
    <message>
        <source>Ebb</source>
        <translation>Jusant</translation>
    </message>
</context>
<context>
    <name>PhotoView</name>
    <message>
        <source>Photo</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source> viewed from</source>
        <translation> prise depuis :</translation>
    </message>
    <message>
        <source> unknown.</source>
        <translation> inconnu.</translation>
    </message>
    <message>
        <source> N</source>
        <translation> N</translation>
    </message>
    <message>
        <source> NE</source>
        <translation> NE</translation>
    </message>
    <message>
        <source> E</source>
        <translation> E</translation>
    </message>
    <message>
        <source> SE</source>
        <translation> SE</translation>
    </message>
    <message>
        <source> S</source>
        <translation> S</translation>
    </message>
    <message>
        <source> SW</source>
        <translation> SO</translation>
    </message>
    <message>
        <source> W</source>
        <translation> O</translation>
    </message>
    <message>
        <source> NW</source>
        <translation> NO</translation>
    </message>
</context>
<context>
    <name>PilotBookView</name>
    <message>
        <source>Pilot Book of</source>
        <translation>Instructions nautiques de</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
</context>
<context>
    <name>PortView</name>
    <message>
        <source>Services</source>
        <translation>Services</translation>
    </message>
    <message>
        <source>Dockage</source>
        <translation>Amarrage</translation>
    </message>
    <message>
        <source>Pilot Books</source>
        <translation>Instructions nautiques</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
</context>
<context>
    <name>InfoView</name>
    <message>
        <source>Predictions need the date from the GPS.
Please wait for a fix.</source>
        <translation>Les prévisions ont besoin de la date du GPS.
Veuillez attendre la position.</translation>
    </message>
    <message>
        <source>No predictions for this date.</source>
        <translation>Aucune prévision pour cette date.</translation>
    </message>
</context>
<context>
    <name>MapMenuForm</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vue</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>3D Pitch</source>
        <translation>Inclinaison 3D</translation>
    </message>
    <message>
        <source>2D Shading</source>
        <translation>Ombrage 2D</translation>
    </message>
    <message>
        <source>Easy View</source>
        <translation>Vue simplifiée</translation>
    </message>
    <message>
        <source>Community Edits</source>
        <translation>Éditions communauté</translation>
    </message>
    <message>
        <source>Community Edits: no data source</source>
        <translation>Aucune source d’éditions</translation>
    </message>
    <message>
        <source>Sonar depth map</source>
        <translation>Carte des fonds</translation>
    </message>
    <message>
        <source>Dynamic Icons</source>
        <translation>Icônes dynamiques</translation>
    </message>
    <message>
        <source>Presentation US</source>
        <translation>Présentation US</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tout</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Jour</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Nuit</translation>
    </message>
    <message>
        <source>Bright</source>
        <translation>Lumineux</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>North-Up</source>
        <translation>Nord en haut</translation>
    </message>
    <message>
        <source>Track-Up</source>
        <translation>Route en haut</translation>
    </message>
    <message>
        <source>Safety Depth</source>
        <translation>Profondeur de sécurité</translation>
    </message>
    <message>
        <source>Depth Contours</source>
        <translation>Isobathes</translation>
    </message>
    <message>
        <source>All</source>
        <comment>depth contours</comment>
        <translation>Toutes</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Calques</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Land Only</source>
        <translation>Terre seule</translation>
    </message>
    <message>
        <source>Sea Only</source>
        <translation>Mer seule</translation>
    </message>
    <message>
        <source>Land and Shallow</source>
        <translation>Terre et hauts-fonds</translation>
    </message>
    <message>
        <source>Land and Sea</source>
        <translation>Terre et mer</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Transparency </source>
        <translation>Transparence </translation>
    </message>
    <message>
        <source>ft</source>
        <translation>pi</translation>
    </message>
    <message>
        <source>fa</source>
        <translation>br</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grille</translation>
    </message>
</context>
<context>
    <name>MapUserSettingsForm</name>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>User Settings</source>
        <translation>Réglages utilisateur</translation>
    </message>
    <message>
        <source>Check All</source>
        <translation>Tout cocher</translation>
    </message>
    <message>
        <source>Uncheck All</source>
        <translation>Tout décocher</translation>
    </message>
    <message>
        <source>Coastline</source>
        <translation>Trait de côte</translation>
    </message>
    <message>
        <source>Lakes</source>
        <translation>Lacs</translation>
    </message>
    <message>
        <source>Depth areas</source>
        <translation>Zones de profondeur</translation>
    </message>
    <message>
        <source>Depth contours</source>
        <translation>Isobathes</translation>
    </message>
    <message>
        <source>Spot soundings</source>
        <translation>Sondes</translation>
    </message>
    <message>
        <source>Chart objects</source>
        <translation>Objets de la carte</translation>
    </message>
    <message>
        <source>Latitude and longitude grid</source>
        <translation>Grille des latitudes et longitudes</translation>
    </message>
</context>
<context>
    <name>AdvancedMapForm</name>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Advanced Map Options</source>
        <translation>Options avancées de carte</translation>
    </message>
    <message>
        <source>Sonar Chart Live</source>
        <translation>Carte sonar en direct</translation>
    </message>
    <message>
        <source>Sonar Chart Density</source>
        <translation>Densité carte sonar</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Faible</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevée</translation>
    </message>
    <message>
        <source>Very High</source>
        <translation>Très élevée</translation>
    </message>
    <message>
        <source>Shallow Water</source>
        <translation>Eaux peu profondes</translation>
    </message>
    <message>
        <source>Min Fish Range</source>
        <translation>Pêche prof. min.</translation>
    </message>
    <message>
        <source>Max Fish Range</source>
        <translation>Pêche prof. max.</translation>
    </message>
    <message>
        <source>Tide Correction</source>
        <translation>Correction de marée</translation>
    </message>
    <message>
        <source>Sonar Log</source>
        <translation>Journal sonar</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Transparency </source>
        <translation>Transparence </translation>
    </message>
    <message>
        <source>Min Depth</source>
        <translation>Prof. min.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Argent</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Bordeaux</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Citron vert</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Sarcelle</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marine</translation>
    </message>
    <message>
        <source>Fushia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>ft</source>
        <translation>pi</translation>
    </message>
    <message>
        <source>fa</source>
        <translation>br</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
</context>
<context>
    <name>GpsStatusForm</name>
    <message>
        <source>Satellites</source>
        <translation>Satellites</translation>
    </message>
    <message>
        <source>GPS Status</source>
        <translation>État GPS</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>WAAS</source>
        <translation>WAAS</translation>
    </message>
    <message>
        <source>PDOP: </source>
        <translation>PDOP : </translation>
    </message>
    <message>
        <source>HDOP: </source>
        <translation>HDOP : </translation>
    </message>
    <message>
        <source>VDOP: </source>
        <translation>VDOP : </translation>
    </message>
    <message>
        <source>COG: </source>
        <translation>Cap : </translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Lat</source>
        <translation>Lat</translation>
    </message>
    <message>
        <source>Lon</source>
        <translation>Long</translation>
    </message>
    <message>
        <source>Four best avg. SNR</source>
        <translation>Moy. RSB des 4 meilleurs</translation>
    </message>
</context>
<context>
    <name>LakeNotice</name>
    <message>
        <source>Emulated lake — not for navigation</source>
        <translation>Lac émulé — pas pour la navigation</translation>
    </message>
</context>
<context>
    <name>LCartridgeManager</name>
    <message>
        <source>Chart card refused: its charts are too large for this unit.</source>
        <translation>Cartouche de carte refusée : ses cartes sont trop volumineuses pour cet appareil.</translation>
    </message>
    <message>
        <source>Chart card refused: its charts are damaged.</source>
        <translation>Cartouche de carte refusée : ses cartes sont endommagées.</translation>
    </message>
    <message>
        <source>Card format not supported</source>
        <translation>Format de carte non pris en charge</translation>
    </message>
</context>
<context>
    <name>GoView</name>
    <message>
        <source>No Fix</source>
        <translation>Pas de position</translation>
    </message>
    <message>
        <source>Bearing %1°</source>
        <translation>Relèvement %1°</translation>
    </message>
    <message>
        <source>Arrived</source>
        <translation>Arrivé</translation>
    </message>
    <message>
        <source>Standing still: north up</source>
        <translation>À l’arrêt : nord en haut</translation>
    </message>
    <message>
        <source>Course up</source>
        <translation>Route en haut</translation>
    </message>
</context>
<context>
    <name>MapStatusBar</name>
    <message>
        <source>Map cartridge removed.</source>
        <translation>Cartouche de carte retirée.</translation>
    </message>
    <message>
        <source>Map cartridge inserted.</source>
        <translation>Cartouche de carte insérée.</translation>
    </message>
    <message>
        <source>Map cartridge accepted.</source>
        <translation>Cartouche de carte acceptée.</translation>
    </message>
    <message>
        <source>Map cartridge read.</source>
        <translation>Cartouche de carte lue.</translation>
    </message>
    <message>
        <source>%1: %2  %3  %4  COG %5°</source>
        <translation>%1 : %2  %3  %4  Cap %5°</translation>
    </message>
    <message>
        <source>Cursor</source>
        <translation>Curseur</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>COG</source>
        <translation>Cap</translation>
    </message>
    <message>
        <source>%1: %2  %3</source>
        <translation>%1 : %2  %3</translation>
    </message>
    <message>
        <source>%1: %2  %3  %4  %5</source>
        <translation>%1 : %2  %3  %4  %5</translation>
    </message>
    <message>
        <source>Depth %1</source>
        <translation>Fond %1</translation>
    </message>
    <message>
        <source>≈ %1 (map)</source>
        <translation>≈ %1 (carte)</translation>
    </message>
    <message>
        <source>No Fix</source>
        <translation>Pas de position</translation>
    </message>
    <message>
        <source>Track not stored: retrying.</source>
        <translation>Trace non enregistrée : nouvel essai.</translation>
    </message>
</context>
<context>
    <name>OkCancel</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>TextKeypad</name>
    <message>
        <source>back</source>
        <translation>retour</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>vider</translation>
    </message>
    <message>
        <source>space</source>
        <translation>espace</translation>
    </message>
</context>
<context>
    <name>UserKeypad</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WaypointKeypad</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MapSystem</name>
    <message>
        <source>No live GPS fix during the replay: move the cursor to mark a place.</source>
        <translation>Pas de position GPS en direct pendant la relecture : déplacez le curseur pour marquer un lieu.</translation>
    </message>
    <message>
        <source>Waypoint list is full.</source>
        <translation>La liste des waypoints est pleine.</translation>
    </message>
    <message>
        <source>Waypoint saved</source>
        <translation>Waypoint enregistré</translation>
    </message>
    <message>
        <source>Waypoint name is taken.</source>
        <translation>Ce nom de waypoint est déjà pris.</translation>
    </message>
    <message>
        <source>Waypoint not saved.</source>
        <translation>Le waypoint n'a pas été enregistré.</translation>
    </message>
</context>
<context>
    <name>WaypointEdit</name>
    <message>
        <source>Circle</source>
        <translation>Cercle</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Carré</translation>
    </message>
    <message>
        <source>Diamond</source>
        <translation>Losange</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>Hexagone</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Argent</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Bordeaux</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Citron vert</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Sarcelle</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marine</translation>
    </message>
    <message>
        <source>Fushia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Edit Waypoint</source>
        <translation>Modifier le waypoint</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>Shapes</source>
        <translation>Formes</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Blank name not allowed.</source>
        <translation>Un nom vide n'est pas permis.</translation>
    </message>
    <message>
        <source>Waypoint name is taken.</source>
        <translation>Ce nom de waypoint est déjà pris.</translation>
    </message>
    <message>
        <source>Invalid latitude format.</source>
        <translation>Format de latitude non valide.</translation>
    </message>
    <message>
        <source>Invalid longitude format.</source>
        <translation>Format de longitude non valide.</translation>
    </message>
</context>
<context>
    <name>WaypointsAndRoutesForm</name>
    <message>
        <source>Export cancelled.</source>
        <translation>Exportation annulée.</translation>
    </message>
    <message>
        <source>Import cancelled.</source>
        <translation>Importation annulée.</translation>
    </message>
    <message>
        <source>Live Route</source>
        <translation>Trace en cours</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Saved Routes</source>
        <translation>Routes enregistrées</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Start Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Stop Record</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>24 Hours Max.</source>
        <translation>24 heures max.</translation>
    </message>
    <message>
        <source>Go To Waypoint</source>
        <translation>Aller au waypoint</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Aller</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Export to card</source>
        <translation>Exporter sur carte SD</translation>
    </message>
    <message>
        <source>Import from card</source>
        <translation>Importer de carte SD</translation>
    </message>
    <message>
        <source>Show Waypoints</source>
        <translation>Afficher les waypoints</translation>
    </message>
    <message>
        <source>Shapes</source>
        <translation>Formes</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>Waypoints</source>
        <translation>Waypoints</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Pan To</source>
        <translation>Centrer</translation>
    </message>
    <message>
        <source>Waypoints &amp;&amp; Routes</source>
        <translation>Waypoints &amp;&amp; routes</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Toutes</translation>
    </message>
    <message>
        <source>Invalid route name.</source>
        <translation>Nom de route non valide.</translation>
    </message>
    <message>
        <source>Route exists and is full.</source>
        <translation>La route existe et est pleine.</translation>
    </message>
    <message>
        <source>Route Already Exists</source>
        <translation>La route existe déjà</translation>
    </message>
    <message>
        <source>Please confirm adding to route</source>
        <translation>Confirmez l'ajout à la route</translation>
    </message>
    <message>
        <source>No route to rename.</source>
        <translation>Aucune route à renommer.</translation>
    </message>
    <message>
        <source>Blank name not allowed.</source>
        <translation>Un nom vide n'est pas permis.</translation>
    </message>
    <message>
        <source>Route name is taken.</source>
        <translation>Ce nom de route est déjà pris.</translation>
    </message>
    <message>
        <source>Route not renamed.</source>
        <translation>La route n'a pas été renommée.</translation>
    </message>
    <message>
        <source>No route to delete.</source>
        <translation>Aucune route à supprimer.</translation>
    </message>
    <message>
        <source>Confirm Delete</source>
        <translation>Confirmer la suppression</translation>
    </message>
    <message>
        <source>Please confirm route deletion</source>
        <translation>Confirmez la suppression de la route</translation>
    </message>
    <message>
        <source>No waypoint to go to.</source>
        <translation>Aucun waypoint où aller.</translation>
    </message>
    <message>
        <source>Go to %1</source>
        <translation>Aller à %1</translation>
    </message>
    <message>
        <source>Go to cancelled.</source>
        <translation>Navigation annulée.</translation>
    </message>
    <message>
        <source>No card inserted.</source>
        <translation>Aucune carte insérée.</translation>
    </message>
    <message>
        <source>Export to card failed.</source>
        <translation>L'exportation sur la carte a échoué.</translation>
    </message>
    <message>
        <source>Exported to the card: waypoints %1, routes %2.</source>
        <translation>Exporté sur la carte : waypoints %1, routes %2.</translation>
    </message>
    <message>
        <source>No GPX files on the card.</source>
        <translation>Aucun fichier GPX sur la carte.</translation>
    </message>
    <message>
        <source>Imported from the card: waypoints %1, routes %2.</source>
        <translation>Importé de la carte : waypoints %1, routes %2.</translation>
    </message>
    <message>
        <source>Left out, the list being full: %1.</source>
        <translation>Laissés de côté, la liste étant pleine : %1.</translation>
    </message>
    <message>
        <source>Some files could not be read.</source>
        <translation>Certains fichiers n'ont pas pu être lus.</translation>
    </message>
    <message>
        <source>Busy with the card.</source>
        <translation>Carte occupée.</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Exportation…</translation>
    </message>
    <message>
        <source>Importing…</source>
        <translation>Importation…</translation>
    </message>
    <message>
        <source>Importing… %1 / %2</source>
        <translation>Importation… %1 / %2</translation>
    </message>
    <message>
        <source>Routes already held: %1.</source>
        <translation>Routes déjà présentes : %1.</translation>
    </message>
    <message>
        <source>Too much at once, left out: files %1, tracks %2, points %3.</source>
        <translation>Trop à la fois, laissés de côté : fichiers %1, traces %2, points %3.</translation>
    </message>
    <message>
        <source>No waypoint to edit.</source>
        <translation>Aucun waypoint à modifier.</translation>
    </message>
    <message>
        <source>Waypoint name is taken.</source>
        <translation>Ce nom de waypoint est déjà pris.</translation>
    </message>
    <message>
        <source>Waypoint not saved.</source>
        <translation>Le waypoint n'a pas été enregistré.</translation>
    </message>
    <message>
        <source>No waypoint to delete.</source>
        <translation>Aucun waypoint à supprimer.</translation>
    </message>
    <message>
        <source>Please confirm waypoint deletion</source>
        <translation>Confirmez la suppression du waypoint</translation>
    </message>
    <message>
        <source>No waypoint to pan map.</source>
        <translation>Aucun waypoint où centrer la carte.</translation>
    </message>
    <message>
        <source>None</source>
        <comment>no waypoint</comment>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>waypoints</source>
        <translation>waypoints</translation>
    </message>
    <message>
        <source>Not exported: %1.</source>
        <translation>Non exportés : %1.</translation>
    </message>
</context>
<context>
    <name>LocaleFormat</name>
    <message>
        <source>N</source>
        <comment>north</comment>
        <translation>N</translation>
    </message>
    <message>
        <source>S</source>
        <comment>south</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>E</source>
        <comment>east</comment>
        <translation>E</translation>
    </message>
    <message>
        <source>W</source>
        <comment>west</comment>
        <translation>O</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>ft</source>
        <translation>pi</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>MPH</source>
        <translation>mi/h</translation>
    </message>
    <message>
        <source>km/h</source>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Knots</source>
        <translation>Nœuds</translation>
    </message>
    <message>
        <source>mi</source>
        <translation>mi</translation>
    </message>
    <message>
        <source>km</source>
        <translation>km</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>No SD Card</source>
        <translation>Pas de carte SD</translation>
    </message>
    <message>
        <source>Recording Sonar</source>
        <translation>Enregistrement du sonar</translation>
    </message>
    <message>
        <source>Recording Failed</source>
        <translation>Échec de l’enregistrement</translation>
    </message>
    <message>
        <source>SD Card Full: Recording Stopped</source>
        <translation>Carte SD pleine : enregistrement arrêté</translation>
    </message>
    <message>
        <source>SD Card Removed: Recording Stopped</source>
        <translation>Carte SD retirée : enregistrement arrêté</translation>
    </message>
    <message>
        <source>Recording Stopped</source>
        <translation>Enregistrement arrêté</translation>
    </message>
</context>
<context>
    <name>ScreenshotKey</name>
    <message>
        <source>Screenshot saved:
%1</source>
        <translation>Capture d’écran enregistrée :
%1</translation>
    </message>
    <message>
        <source>No SD Card: Screenshot Not Saved</source>
        <translation>Pas de carte SD : capture non enregistrée</translation>
    </message>
    <message>
        <source>SD Card Full: Screenshot Not Saved</source>
        <translation>Carte SD pleine : capture non enregistrée</translation>
    </message>
    <message>
        <source>SD Card Removed: Screenshot Not Saved</source>
        <translation>Carte SD retirée : capture non enregistrée</translation>
    </message>
    <message>
        <source>Screenshot Failed</source>
        <translation>Échec de la capture d’écran</translation>
    </message>
</context>
<context>
    <name>HoleMarker</name>
    <message>
        <source>Hole %1</source>
        <translation>Trou %1</translation>
    </message>
    <message>
        <source>%1: waiting for a 3D fix…</source>
        <translation>%1 : en attente d’un point 3D…</translation>
    </message>
    <message>
        <source>%1 could not be stored.</source>
        <translation>%1 n’a pas pu être enregistré.</translation>
    </message>
    <message>
        <source>%1 marked: %2
Averaging: stand still, any key ends.</source>
        <translation>%1 marqué : %2
Moyenne en cours : restez immobile, une touche l’arrête.</translation>
    </message>
    <message>
        <source>No 3D fix: %1 not marked.</source>
        <translation>Pas de point 3D : %1 non marqué.</translation>
    </message>
    <message>
        <source>the unit moved</source>
        <translation>l’appareil a bougé</translation>
    </message>
    <message>
        <source>one minute</source>
        <translation>une minute</translation>
    </message>
    <message>
        <source>cannot improve further</source>
        <translation>ne peut plus s’améliorer</translation>
    </message>
    <message>
        <source>%1 stored: %2 from %3 fixes</source>
        <translation>%1 enregistré : %2 sur %3 points</translation>
    </message>
    <message>
        <source>%1: the averaged position could not be stored.</source>
        <translation>%1 : la position moyenne n’a pas pu être enregistrée.</translation>
    </message>
</context>
<context>
    <name>HoleText</name>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 d</source>
        <translation>%1 j</translation>
    </message>
    <message>
        <source>No holes today.</source>
        <translation>Aucun trou aujourd’hui.</translation>
    </message>
    <message>
        <source>1 hole</source>
        <translation>1 trou</translation>
    </message>
    <message>
        <source>%1 holes</source>
        <translation>%1 trous</translation>
    </message>
    <message>
        <source>No fish yet at %1.</source>
        <translation>Pas encore de poisson à %1.</translation>
    </message>
    <message>
        <source>%1 fish at %2; best: %3, %4, %5–%6</source>
        <translation>%1 poissons à %2 ; meilleur : %3, %4, %5–%6</translation>
    </message>
</context>
<context>
    <name>HolesForm</name>
    <message>
        <source>Holes</source>
        <translation>Trous</translation>
    </message>
    <message>
        <source>On a hole: F6 one fish more, F5 one less, F12 go to it.</source>
        <translation>Sur un trou : F6 un poisson de plus, F5 un de moins, F12 y aller.</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Aller</translation>
    </message>
    <message>
        <source>Export Day to Card</source>
        <translation>Exporter la journée sur la carte</translation>
    </message>
    <message>
        <source>Import from Card</source>
        <translation>Importer de la carte</translation>
    </message>
    <message>
        <source>1 fish</source>
        <translation>1 poisson</translation>
    </message>
    <message>
        <source>%1 fish</source>
        <translation>%1 poissons</translation>
    </message>
    <message>
        <source>No hole to go to.</source>
        <translation>Aucun trou où aller.</translation>
    </message>
    <message>
        <source>Go to %1</source>
        <translation>Aller à %1</translation>
    </message>
    <message>
        <source>Go to %1 (%2)</source>
        <translation>Aller à %1 (%2)</translation>
    </message>
    <message>
        <source>The catch could not be stored.</source>
        <translation>La prise n’a pas pu être enregistrée.</translation>
    </message>
    <message>
        <source>%1: 1 fish</source>
        <translation>%1 : 1 poisson</translation>
    </message>
    <message>
        <source>%1: %2 fish</source>
        <translation>%1 : %2 poissons</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Exportation…</translation>
    </message>
    <message>
        <source>Holes saved as %1.gpx and .csv</source>
        <translation>Trous enregistrés dans %1.gpx et .csv</translation>
    </message>
    <message>
        <source>No card.</source>
        <translation>Pas de carte.</translation>
    </message>
    <message>
        <source>No holes today.</source>
        <translation>Aucun trou aujourd’hui.</translation>
    </message>
    <message>
        <source>The holes could not be written to the card.</source>
        <translation>Les trous n’ont pas pu être écrits sur la carte.</translation>
    </message>
    <message>
        <source>Importing…</source>
        <translation>Importation…</translation>
    </message>
    <message>
        <source>1 hole imported.</source>
        <translation>1 trou importé.</translation>
    </message>
    <message>
        <source>%1 holes imported.</source>
        <translation>%1 trous importés.</translation>
    </message>
    <message>
        <source>Some files could not be read.</source>
        <translation>Certains fichiers n’ont pas pu être lus.</translation>
    </message>
    <message>
        <source>Not everything could be stored.</source>
        <translation>Tout n’a pas pu être enregistré.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>No hole to delete.</source>
        <translation>Aucun trou à supprimer.</translation>
    </message>
    <message>
        <source>Confirm Delete</source>
        <translation>Confirmer la suppression</translation>
    </message>
    <message>
        <source>Please confirm hole deletion</source>
        <translation>Veuillez confirmer la suppression du trou</translation>
    </message>
</context>
</TS>
