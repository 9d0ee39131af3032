<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<!-- English is the source language and has no table, but a count needs its
     singular and plural: one entry here for every text counted with %n. The
     check "translations" names any that is missing. -->
<context>
    <name>DanmakuPanel</name>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n result(s)</source>
        <translation>
            <numerusform>%n result</numerusform>
            <numerusform>%n results</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n episode(s)</source>
        <translation>
            <numerusform>%n episode</numerusform>
            <numerusform>%n episodes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DetailEpisodes</name>
    <message numerus="yes">
        <source>Found %n episode(s)</source>
        <translation>
            <numerusform>Found %n episode</numerusform>
            <numerusform>Found %n episodes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LibraryFilterBar</name>
    <message numerus="yes">
        <source>Total %n item(s)</source>
        <translation>
            <numerusform>Total %n item</numerusform>
            <numerusform>Total %n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ResumeHistoryPage</name>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DanmakuSettingsPage</name>
    <message numerus="yes">
        <source>Count danmaku density every %n second(s)</source>
        <translation>
            <numerusform>Count danmaku density every %n second</numerusform>
            <numerusform>Count danmaku density every %n seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Refresh every %n second(s)</source>
        <translation>
            <numerusform>Refresh every %n second</numerusform>
            <numerusform>Refresh every %n seconds</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>noxa::DanmakuSettingsPageModel</name>
    <message numerus="yes">
        <source>%n keyword(s)</source>
        <translation>
            <numerusform>%n keyword</numerusform>
            <numerusform>%n keywords</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n source(s)</source>
        <translation>
            <numerusform>%n source</numerusform>
            <numerusform>%n sources</numerusform>
        </translation>
    </message>
</context>
</TS>
