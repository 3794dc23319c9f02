<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>StatusTexts</name>
    <message numerus="yes">
        <source>%n regions could not be read and are not shown.</source>
        <translation>
            <numerusform>%n region could not be read and is not shown.</numerusform>
            <numerusform>%n regions could not be read and are not shown.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n users could not be read and are not shown.</source>
        <translation>
            <numerusform>%n user could not be read and is not shown.</numerusform>
            <numerusform>%n users could not be read and are not shown.</numerusform>
        </translation>
    </message>
</context>
</TS>
