<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>QObject</name>
    <message>
        <source>IDS_SAVE_FILE</source>
        <translation>ファイルを保存</translation>
    </message>
    <message>
        <source>IDS_SELECT_FOLDER</source>
        <translation>フォルダーを選択</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>ファイルを開く</translation>
    </message>
</context>
</TS>
