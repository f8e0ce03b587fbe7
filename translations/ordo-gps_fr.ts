<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AppState</name>
    <message>
        <location filename="../src/app/appstate.cpp" line="53"/>
        <source>Powering Off</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EULA</name>
    <message>
        <location filename="../src/app/eula.cpp" line="18"/>
        <source>I Agree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/app/eula.cpp" line="19"/>
        <source>I Decline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/app/eula.cpp" line="33"/>
        <source>Ordo GPS — Safe Use on the Ice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/app/eula.cpp" line="42"/>
        <source>&lt;p&gt;This unit is an aid to fishing and navigation. It does not replace your own judgement, an official chart or a check of the ice.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Ice thickness and safety are never shown by this unit.&lt;/b&gt; Always test the ice before you step on it, fish with a companion and carry ice picks and a throw line.&lt;/p&gt;&lt;p&gt;Depths, positions and chart data can be wrong or out of date. Sonar echoes are affected by water conditions, the transducer&apos;s position and interference from other sonars. GPS positions depend on the satellites in view.&lt;/p&gt;&lt;p&gt;Do not watch the screen while driving a vehicle or a boat.&lt;/p&gt;&lt;p&gt;By selecting &lt;b&gt;I Agree&lt;/b&gt; you accept that you use the unit and its data at your own risk. Select &lt;b&gt;I Decline&lt;/b&gt; to switch the unit off.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
