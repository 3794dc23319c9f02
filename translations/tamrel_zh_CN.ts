<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QIODevice</name>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageRow</name>
    <message>
        <source>System</source>
        <extracomment>The language choice that follows the system&apos;s language</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language of Tamrel&apos;s window, tray and notices. System follows the language your system is set to.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageSetting</name>
    <message>
        <source>Tamrel could not store the language for its next start: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
