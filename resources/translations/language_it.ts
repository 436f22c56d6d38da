<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>KRBatchDialog</name>
    <message>
        <source>IDS_BATCH</source>
        <translation>Elaborazione in blocco</translation>
    </message>
    <message>
        <source>IDS_OUTPUT</source>
        <translation>Cartella:</translation>
    </message>
    <message>
        <source>IDS_SELECT</source>
        <translation>Scegli</translation>
    </message>
    <message>
        <source>IDS_FORMAT</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>IDS_QUALITY</source>
        <translation>Qualità:</translation>
    </message>
    <message>
        <source>IDS_DURATION</source>
        <translation>Durata:</translation>
    </message>
    <message>
        <source>IDS_OVERWRITE</source>
        <translation>Sovrascrivi i file esistenti</translation>
    </message>
    <message>
        <source>IDS_CANCEL</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>IDS_CONVERT</source>
        <translation>Converti</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_EXIST</source>
        <translation>La cartella selezionata non esiste.</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_WRITEABLE</source>
        <translation>Non si dispone dei permessi di scrittura per la cartella selezionata.</translation>
    </message>
</context>
<context>
    <name>KRBatchOptionFrame</name>
    <message>
        <source>IDS_RESIZE</source>
        <translation>Ridimensiona</translation>
    </message>
    <message>
        <source>IDS_RENAME</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>IDS_ROTATE</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>IDS_BORDER</source>
        <translation>Bordo</translation>
    </message>
    <message>
        <source>IDS_TEXT_STAMP</source>
        <translation>Filigrana testo</translation>
    </message>
    <message>
        <source>IDS_IMAGE_STAMP</source>
        <translation>Filigrana immagine</translation>
    </message>
</context>
<context>
    <name>KRBorderFrame</name>
    <message>
        <source>IDS_BASIC_BORDER</source>
        <translation>Bordo</translation>
    </message>
    <message>
        <source>IDS_BORDER_WIDTH</source>
        <translation>Larghezza:</translation>
    </message>
    <message>
        <source>IDS_PIXEL</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>IDS_BORDER_COLOR</source>
        <translation>Colore:</translation>
    </message>
    <message>
        <source>IDS_OPACITY</source>
        <translation>Opacità:</translation>
    </message>
</context>
<context>
    <name>KREditingFrame</name>
    <message>
        <source>Failed to export file.</source>
        <translation>Impossibile esportare il file.</translation>
    </message>
    <message>
        <source>IDS_APPLY_SETTINGS</source>
        <translation>Applica impostazioni di conversione</translation>
    </message>
    <message>
        <source>IDS_BACK</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>IDS_EXPORT</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <source>IDS_PIX</source>
        <translation>px</translation>
    </message>
</context>
<context>
    <name>KRExportDialog</name>
    <message>
        <source>IDS_APPLY_SETTINGS</source>
        <translation>Applica impostazioni di conversione</translation>
    </message>
    <message>
        <source>IDS_CANCEL</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_EXIST</source>
        <translation>La cartella selezionata non esiste.</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_WRITEABLE</source>
        <translation>Non hai i permessi di scrittura per la cartella selezionata.</translation>
    </message>
    <message>
        <source>IDS_DURATION</source>
        <translation>Durata:</translation>
    </message>
    <message>
        <source>IDS_EXPORT</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <source>IDS_EXPORT_ALL_FRAME</source>
        <translation>Esporta tutti i fotogrammi</translation>
    </message>
    <message>
        <source>IDS_EXPORT_AS_ANIMATION</source>
        <translation>Esporta animazione</translation>
    </message>
    <message>
        <source>IDS_EXPORT_CURRENT_FRAME</source>
        <translation>Esporta fotogramma corrente</translation>
    </message>
    <message>
        <source>IDS_FORMAT</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>IDS_NAME</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>IDS_OPTION</source>
        <translation>Opzione:</translation>
    </message>
    <message>
        <source>IDS_OUTPUT</source>
        <translation>Output:</translation>
    </message>
    <message>
        <source>IDS_QUALITY</source>
        <translation>Qualità:</translation>
    </message>
    <message>
        <source>IDS_SELECT</source>
        <translation>Seleziona</translation>
    </message>
</context>
<context>
    <name>KRGuideDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra di dialogo</translation>
    </message>
    <message>
        <source>IDS_AC_DONTSHOWAGAIN</source>
        <translation>Non mostrare più</translation>
    </message>
    <message>
        <source>IDS_AC_CLOSE</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>KRImageBrowserFrame</name>
    <message>
        <source>IDS_ADD_PHOTOS</source>
        <translation>Aggiungi foto</translation>
    </message>
    <message>
        <source>IDS_REMOVE_PHOTOS</source>
        <translation>Rimuovi foto</translation>
    </message>
    <message>
        <source>IDS_START_CONVERT</source>
        <translation>Avvia conversione</translation>
    </message>
    <message>
        <source>IDS_CONVERT_SELECT</source>
        <translation>Converti le foto selezionate</translation>
    </message>
    <message>
        <source>IDS_CONVERT_ALL</source>
        <translation>Converti tutte le foto</translation>
    </message>
    <message>
        <source>IDS_CONVERT</source>
        <translation>Converti</translation>
    </message>
    <message>
        <source>IDS_CONVERT_FAILED</source>
        <translation>Impossibile convertire questi file:</translation>
    </message>
</context>
<context>
    <name>KRImageStampFrame</name>
    <message>
        <source>IDS_IMAGE_STAMP</source>
        <translation>Filigrana immagine</translation>
    </message>
    <message>
        <source>IDS_OPEN</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>IDS_IMAGE_OPACITY</source>
        <translation>Opacità:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_SCALE</source>
        <translation>Scala:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_ANGEL</source>
        <translation>Angolo:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_POSITION</source>
        <translation>Posizione:</translation>
    </message>
    <message>
        <source>IDS_TOP_LEFT</source>
        <translation>In alto a sinistra</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_LEFT</source>
        <translation>In basso a sinistra</translation>
    </message>
    <message>
        <source>IDS_CENTER</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>IDS_TOP_RIGHT</source>
        <translation>In alto a destra</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_RIGHT</source>
        <translation>In basso a destra</translation>
    </message>
    <message>
        <source>IDS_TOP_MIDDLE</source>
        <translation>In alto al centro</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_CENTER</source>
        <translation>In basso al centro</translation>
    </message>
    <message>
        <source>IDS_CUSTOM</source>
        <translation>Personalizzato</translation>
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
        <translation>Seleziona filigrana</translation>
    </message>
    <message>
        <source>IDS_OPEN_FAILED</source>
        <translation>Apertura non riuscita.</translation>
    </message>
</context>
<context>
    <name>KRRenameFrame</name>
    <message>
        <source>IDS_BASIC_RENAME</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>IDS_BASIC_PREFIX</source>
        <translation>Prefisso:</translation>
    </message>
    <message>
        <source>IDS_BASIC_SUFFIX</source>
        <translation>Suffisso:</translation>
    </message>
    <message>
        <source>IDS_BASIC_NEWNAME</source>
        <translation>Nuovo nome:</translation>
    </message>
    <message>
        <source>IDS_BASIC_START_WITH</source>
        <translation>Inizia da:</translation>
    </message>
    <message>
        <source>IDS_SAMPLE_NAME</source>
        <translation>Esempio:</translation>
    </message>
</context>
<context>
    <name>KRResizeFrame</name>
    <message>
        <source>IDS_RESIZE_UPPER</source>
        <translation>Ridimensiona</translation>
    </message>
    <message>
        <source>IDS_MODE</source>
        <translation>Modalità:</translation>
    </message>
    <message>
        <source>IDS_BY_WIDTH</source>
        <translation>Per larghezza</translation>
    </message>
    <message>
        <source>IDS_BY_HEIGHT</source>
        <translation>Per altezza</translation>
    </message>
    <message>
        <source>IDS_BY_PERCENTAGE</source>
        <translation>Percentuale</translation>
    </message>
    <message>
        <source>IDS_FREE</source>
        <translation>Libero</translation>
    </message>
    <message>
        <source>IDS_WIDTH</source>
        <translation>Larghezza:</translation>
    </message>
    <message>
        <source>IDS_HEIGHT</source>
        <translation>Altezza:</translation>
    </message>
    <message>
        <source>IDS_PERCENTAGE</source>
        <translation>Percentuale:</translation>
    </message>
    <message>
        <source>IDS_PIXEL</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>IDS_RESOLUTION</source>
        <translation>Risoluzione:</translation>
    </message>
    <message>
        <source>IDS_RESOLUTION_DPI</source>
        <translation>pixel/pollice</translation>
    </message>
    <message>
        <source>IDS_ENLARGE_SMALL</source>
        <translation>Ingrandisci immagini piccole</translation>
    </message>
</context>
<context>
    <name>KRRotateFrame</name>
    <message>
        <source>IDS_ROTATE_UPPER</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_NO</source>
        <translation>Nessuna</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_LEFT</source>
        <translation>Ruota a sinistra</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_RIGHT</source>
        <translation>Ruota a destra</translation>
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
        <translation>Filigrana testo</translation>
    </message>
    <message>
        <source>IDS_TEXT</source>
        <translation>Testo:</translation>
    </message>
    <message>
        <source>IDS_TEXT_FONT</source>
        <translation>Carattere:</translation>
    </message>
    <message>
        <source>IDS_STYLE</source>
        <translation>Stile:</translation>
    </message>
    <message>
        <source>IDS_NORMAL</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>IDS_BOLD</source>
        <translation>Grassetto</translation>
    </message>
    <message>
        <source>IDS_ITALIC</source>
        <translation>Corsivo</translation>
    </message>
    <message>
        <source>IDS_TEXT_COLOR</source>
        <translation>Colore:</translation>
    </message>
    <message>
        <source>IDS_TEXT_SIZE</source>
        <translation>Dimensione:</translation>
    </message>
    <message>
        <source>IDS_FREE</source>
        <translation>Libero</translation>
    </message>
    <message>
        <source>IDS_AUTO</source>
        <translation>Automatico</translation>
    </message>
    <message>
        <source>IDS_TEXT_ANGEL</source>
        <translation>Angolo:</translation>
    </message>
    <message>
        <source>IDS_TEXT_POSITION</source>
        <translation>Posizione:</translation>
    </message>
    <message>
        <source>IDS_TOP_LEFT</source>
        <translation>In alto a sinistra</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_LEFT</source>
        <translation>In basso a sinistra</translation>
    </message>
    <message>
        <source>IDS_CENTER</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>IDS_TOP_RIGHT</source>
        <translation>In alto a destra</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_RIGHT</source>
        <translation>In basso a destra</translation>
    </message>
    <message>
        <source>IDS_TOP_MIDDLE</source>
        <translation>In alto al centro</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_CENTER</source>
        <translation>In basso al centro</translation>
    </message>
    <message>
        <source>IDS_CUSTOM</source>
        <translation>Personalizzato</translation>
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
    <name>KRWizardFrame</name>
    <message>
        <source>IDS_IMPORT</source>
        <translation>Importa</translation>
    </message>
    <message>
        <source>IDS_OR</source>
        <translation>Oppure</translation>
    </message>
    <message>
        <source>IDS_DARGDROP</source>
        <translation>Trascina qui le tue foto</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>IDS_SAVE_FILE</source>
        <translation>Salva file</translation>
    </message>
    <message>
        <source>IDS_SELECT_FOLDER</source>
        <translation>Seleziona cartella</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Apri file</translation>
    </message>
</context>
</TS>
