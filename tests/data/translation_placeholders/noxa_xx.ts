<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Fixture</name>
    <message>
        <source>S%1:E%2 · %3</source>
        <translation>第 %2 集 · %3</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%2 中的 %1 (%3)</translation>
    </message>
    <message>
        <source>%L1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) in %1</source>
        <translation>
            <numerusform>%1 中有 %n 项</numerusform>
            <numerusform>%1 中有项</numerusform>
        </translation>
    </message>
    <message>
        <source>Season %1, episode %2: %3</source>
        <translation>第 %1 季 第 %2 集：%3</translation>
    </message>
    <message numerus="yes">
        <source>%n episode(s)</source>
        <translation>
            <numerusform>%n 集</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is gone</source>
        <translation type="vanished">不见了</translation>
    </message>
    <message>
        <source>Buffering %1%</source>
        <translation>缓冲 %1%</translation>
    </message>
</context>
</TS>
