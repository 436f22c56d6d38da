<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>IDS_SAVE_FILE</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>IDS_SELECT_FOLDER</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
</context>
</TS>
