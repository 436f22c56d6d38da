<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv">
<context>
    <name>KRBatchDialog</name>
    <message>
        <source>IDS_BATCH</source>
        <translation>Massbearbetning</translation>
    </message>
    <message>
        <source>IDS_OUTPUT</source>
        <translation>Spara i:</translation>
    </message>
    <message>
        <source>IDS_SELECT</source>
        <translation>Välj</translation>
    </message>
    <message>
        <source>IDS_FORMAT</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>IDS_QUALITY</source>
        <translation>Kvalitet:</translation>
    </message>
    <message>
        <source>IDS_DURATION</source>
        <translation>Varaktighet:</translation>
    </message>
    <message>
        <source>IDS_OVERWRITE</source>
        <translation>Skriv över befintliga filer</translation>
    </message>
    <message>
        <source>IDS_CANCEL</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>IDS_CONVERT</source>
        <translation>Konvertera</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_EXIST</source>
        <translation>Den valda mappen finns inte.</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_WRITEABLE</source>
        <translation>Du saknar skrivbehörighet till den valda mappen.</translation>
    </message>
</context>
<context>
    <name>KRBatchOptionFrame</name>
    <message>
        <source>IDS_RESIZE</source>
        <translation>Ändra storlek</translation>
    </message>
    <message>
        <source>IDS_RENAME</source>
        <translation>Byt namn</translation>
    </message>
    <message>
        <source>IDS_ROTATE</source>
        <translation>Rotera</translation>
    </message>
    <message>
        <source>IDS_BORDER</source>
        <translation>Ram</translation>
    </message>
    <message>
        <source>IDS_TEXT_STAMP</source>
        <translation>Textvattenstämpel</translation>
    </message>
    <message>
        <source>IDS_IMAGE_STAMP</source>
        <translation>Bildvattenstämpel</translation>
    </message>
</context>
<context>
    <name>KRBorderFrame</name>
    <message>
        <source>IDS_BASIC_BORDER</source>
        <translation>Ram</translation>
    </message>
    <message>
        <source>IDS_BORDER_WIDTH</source>
        <translation>Bredd:</translation>
    </message>
    <message>
        <source>IDS_PIXEL</source>
        <translation>pixlar</translation>
    </message>
    <message>
        <source>IDS_BORDER_COLOR</source>
        <translation>Färg:</translation>
    </message>
    <message>
        <source>IDS_OPACITY</source>
        <translation>Opacitet:</translation>
    </message>
</context>
<context>
    <name>KRImageBrowserFrame</name>
    <message>
        <source>IDS_ADD_PHOTOS</source>
        <translation>Lägg till foton</translation>
    </message>
    <message>
        <source>IDS_REMOVE_PHOTOS</source>
        <translation>Ta bort foton</translation>
    </message>
    <message>
        <source>IDS_START_CONVERT</source>
        <translation>Starta konvertering</translation>
    </message>
    <message>
        <source>IDS_CONVERT_SELECT</source>
        <translation>Konvertera markerade foton</translation>
    </message>
    <message>
        <source>IDS_CONVERT_ALL</source>
        <translation>Konvertera alla foton</translation>
    </message>
    <message>
        <source>IDS_CONVERT</source>
        <translation>Konvertera</translation>
    </message>
    <message>
        <source>IDS_CONVERT_FAILED</source>
        <translation>Dessa filer kunde inte konverteras:</translation>
    </message>
</context>
<context>
    <name>KRImageStampFrame</name>
    <message>
        <source>IDS_IMAGE_STAMP</source>
        <translation>Bildvattenstämpel</translation>
    </message>
    <message>
        <source>IDS_OPEN</source>
        <translation>Öppna</translation>
    </message>
    <message>
        <source>IDS_IMAGE_OPACITY</source>
        <translation>Opacitet:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_SCALE</source>
        <translation>Skala:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_ANGEL</source>
        <translation>Vinkel:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_POSITION</source>
        <translation>Placering:</translation>
    </message>
    <message>
        <source>IDS_TOP_LEFT</source>
        <translation>Uppe till vänster</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_LEFT</source>
        <translation>Nere till vänster</translation>
    </message>
    <message>
        <source>IDS_CENTER</source>
        <translation>Mitten</translation>
    </message>
    <message>
        <source>IDS_TOP_RIGHT</source>
        <translation>Uppe till höger</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_RIGHT</source>
        <translation>Nere till höger</translation>
    </message>
    <message>
        <source>IDS_TOP_MIDDLE</source>
        <translation>Uppe i mitten</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_CENTER</source>
        <translation>Nere i mitten</translation>
    </message>
    <message>
        <source>IDS_CUSTOM</source>
        <translation>Anpassad</translation>
    </message>
    <message>
        <source>IDS_X</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>IDS_Y</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>IDS_SELECT_WATERMARK</source>
        <translation>Välj vattenstämpel</translation>
    </message>
    <message>
        <source>IDS_OPEN_FAILED</source>
        <translation>Det gick inte att öppna.</translation>
    </message>
</context>
<context>
    <name>KRRenameFrame</name>
    <message>
        <source>IDS_BASIC_RENAME</source>
        <translation>Byt namn</translation>
    </message>
    <message>
        <source>IDS_BASIC_PREFIX</source>
        <translation>Prefix:</translation>
    </message>
    <message>
        <source>IDS_BASIC_SUFFIX</source>
        <translation>Suffix:</translation>
    </message>
    <message>
        <source>IDS_BASIC_NEWNAME</source>
        <translation>Nytt namn:</translation>
    </message>
    <message>
        <source>IDS_BASIC_START_WITH</source>
        <translation>Börja med:</translation>
    </message>
    <message>
        <source>IDS_SAMPLE_NAME</source>
        <translation>Exempel:</translation>
    </message>
</context>
<context>
    <name>KRResizeFrame</name>
    <message>
        <source>IDS_RESIZE_UPPER</source>
        <translation>Ändra storlek</translation>
    </message>
    <message>
        <source>IDS_MODE</source>
        <translation>Läge:</translation>
    </message>
    <message>
        <source>IDS_BY_WIDTH</source>
        <translation>Efter bredd</translation>
    </message>
    <message>
        <source>IDS_BY_HEIGHT</source>
        <translation>Efter höjd</translation>
    </message>
    <message>
        <source>IDS_BY_PERCENTAGE</source>
        <translation>Procent</translation>
    </message>
    <message>
        <source>IDS_FREE</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>IDS_WIDTH</source>
        <translation>Bredd:</translation>
    </message>
    <message>
        <source>IDS_HEIGHT</source>
        <translation>Höjd:</translation>
    </message>
    <message>
        <source>IDS_PERCENTAGE</source>
        <translation>Procent:</translation>
    </message>
    <message>
        <source>IDS_PIXEL</source>
        <translation>pixlar</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>IDS_RESOLUTION</source>
        <translation>Upplösning:</translation>
    </message>
    <message>
        <source>IDS_RESOLUTION_DPI</source>
        <translation>pixlar/tum</translation>
    </message>
    <message>
        <source>IDS_ENLARGE_SMALL</source>
        <translation>Förstora små bilder</translation>
    </message>
</context>
<context>
    <name>KRRotateFrame</name>
    <message>
        <source>IDS_ROTATE_UPPER</source>
        <translation>Rotera</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_NO</source>
        <translation>Ingen</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_LEFT</source>
        <translation>Rotera åt vänster</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_RIGHT</source>
        <translation>Rotera åt höger</translation>
    </message>
    <message>
        <source>180</source>
        <translation>180°</translation>
    </message>
</context>
<context>
    <name>KRTextFrame</name>
    <message>
        <source>IDS_TEXT_STAMP</source>
        <translation>Textvattenstämpel</translation>
    </message>
    <message>
        <source>IDS_TEXT</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>IDS_TEXT_FONT</source>
        <translation>Teckensnitt:</translation>
    </message>
    <message>
        <source>IDS_STYLE</source>
        <translation>Stil:</translation>
    </message>
    <message>
        <source>IDS_NORMAL</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>IDS_BOLD</source>
        <translation>Fet</translation>
    </message>
    <message>
        <source>IDS_ITALIC</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>IDS_TEXT_COLOR</source>
        <translation>Färg:</translation>
    </message>
    <message>
        <source>IDS_TEXT_SIZE</source>
        <translation>Storlek:</translation>
    </message>
    <message>
        <source>IDS_FREE</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>IDS_AUTO</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>IDS_TEXT_ANGEL</source>
        <translation>Vinkel:</translation>
    </message>
    <message>
        <source>IDS_TEXT_POSITION</source>
        <translation>Placering:</translation>
    </message>
    <message>
        <source>IDS_TOP_LEFT</source>
        <translation>Uppe till vänster</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_LEFT</source>
        <translation>Nere till vänster</translation>
    </message>
    <message>
        <source>IDS_CENTER</source>
        <translation>Mitten</translation>
    </message>
    <message>
        <source>IDS_TOP_RIGHT</source>
        <translation>Uppe till höger</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_RIGHT</source>
        <translation>Nere till höger</translation>
    </message>
    <message>
        <source>IDS_TOP_MIDDLE</source>
        <translation>Uppe i mitten</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_CENTER</source>
        <translation>Nere i mitten</translation>
    </message>
    <message>
        <source>IDS_CUSTOM</source>
        <translation>Anpassad</translation>
    </message>
    <message>
        <source>IDS_X</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>IDS_Y</source>
        <translation>Y:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>IDS_SAVE_FILE</source>
        <translation>Spara fil</translation>
    </message>
    <message>
        <source>IDS_SELECT_FOLDER</source>
        <translation>Välj mapp</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Öppna fil</translation>
    </message>
</context>
</TS>
