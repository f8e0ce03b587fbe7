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
</TS>
