<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>KRBatchDialog</name>
    <message>
        <source>IDS_BATCH</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>IDS_OUTPUT</source>
        <translation>Saída:</translation>
    </message>
    <message>
        <source>IDS_SELECT</source>
        <translation>Selecionar</translation>
    </message>
    <message>
        <source>IDS_FORMAT</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>IDS_QUALITY</source>
        <translation>Qualidade:</translation>
    </message>
    <message>
        <source>IDS_DURATION</source>
        <translation>Duração:</translation>
    </message>
    <message>
        <source>IDS_OVERWRITE</source>
        <translation>Substituir arquivos existentes</translation>
    </message>
    <message>
        <source>IDS_CANCEL</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>IDS_CONVERT</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_EXIST</source>
        <translation>A pasta selecionada não existe.</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_WRITEABLE</source>
        <translation>Você não tem permissão de gravação na pasta selecionada.</translation>
    </message>
</context>
<context>
    <name>KRBatchOptionFrame</name>
    <message>
        <source>IDS_RESIZE</source>
        <translation>Redimensionar</translation>
    </message>
    <message>
        <source>IDS_RENAME</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>IDS_ROTATE</source>
        <translation>Rodar</translation>
    </message>
    <message>
        <source>IDS_BORDER</source>
        <translation>Borda</translation>
    </message>
    <message>
        <source>IDS_TEXT_STAMP</source>
        <translation>Marca d'água de texto</translation>
    </message>
    <message>
        <source>IDS_IMAGE_STAMP</source>
        <translation>Marca d'água de imagem</translation>
    </message>
</context>
<context>
    <name>KRBorderFrame</name>
    <message>
        <source>IDS_BASIC_BORDER</source>
        <translation>Borda</translation>
    </message>
    <message>
        <source>IDS_BORDER_WIDTH</source>
        <translation>Largura:</translation>
    </message>
    <message>
        <source>IDS_PIXEL</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>IDS_BORDER_COLOR</source>
        <translation>Cor:</translation>
    </message>
    <message>
        <source>IDS_OPACITY</source>
        <translation>Opacidade:</translation>
    </message>
</context>
<context>
    <name>KREditingFrame</name>
    <message>
        <source>Failed to export file.</source>
        <translation>Falha ao exportar o arquivo.</translation>
    </message>
    <message>
        <source>IDS_APPLY_SETTINGS</source>
        <translation>Aplicar configurações de conversão</translation>
    </message>
    <message>
        <source>IDS_BACK</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>IDS_EXPORT</source>
        <translation>Exportar</translation>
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
        <translation>Aplicar configurações de conversão</translation>
    </message>
    <message>
        <source>IDS_CANCEL</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_EXIST</source>
        <translation>A pasta selecionada não existe.</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_WRITEABLE</source>
        <translation>A pasta selecionada não tem permissão de gravação.</translation>
    </message>
    <message>
        <source>IDS_DURATION</source>
        <translation>Duração:</translation>
    </message>
    <message>
        <source>IDS_EXPORT</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>IDS_EXPORT_ALL_FRAME</source>
        <translation>Exportar todos os quadros</translation>
    </message>
    <message>
        <source>IDS_EXPORT_AS_ANIMATION</source>
        <translation>Exportar animação</translation>
    </message>
    <message>
        <source>IDS_EXPORT_CURRENT_FRAME</source>
        <translation>Exportar quadro atual</translation>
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
        <translation>Opção:</translation>
    </message>
    <message>
        <source>IDS_OUTPUT</source>
        <translation>Saída:</translation>
    </message>
    <message>
        <source>IDS_QUALITY</source>
        <translation>Qualidade:</translation>
    </message>
    <message>
        <source>IDS_SELECT</source>
        <translation>Selecionar</translation>
    </message>
</context>
<context>
    <name>KRGuideDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Caixa de diálogo</translation>
    </message>
    <message>
        <source>IDS_AC_DONTSHOWAGAIN</source>
        <translation>Não mostrar novamente</translation>
    </message>
    <message>
        <source>IDS_AC_CLOSE</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>KRImageBrowserFrame</name>
    <message>
        <source>IDS_ADD_PHOTOS</source>
        <translation>Adicionar fotos</translation>
    </message>
    <message>
        <source>IDS_REMOVE_PHOTOS</source>
        <translation>Remover fotos</translation>
    </message>
    <message>
        <source>IDS_START_CONVERT</source>
        <translation>Iniciar conversão</translation>
    </message>
    <message>
        <source>IDS_CONVERT_SELECT</source>
        <translation>Converter fotos selecionadas</translation>
    </message>
    <message>
        <source>IDS_CONVERT_ALL</source>
        <translation>Converter todas as fotos</translation>
    </message>
    <message>
        <source>IDS_CONVERT</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>IDS_CONVERT_FAILED</source>
        <translation>Não foi possível converter estes arquivos:</translation>
    </message>
</context>
<context>
    <name>KRImageStampFrame</name>
    <message>
        <source>IDS_IMAGE_STAMP</source>
        <translation>Marca d'água de imagem</translation>
    </message>
    <message>
        <source>IDS_OPEN</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>IDS_IMAGE_OPACITY</source>
        <translation>Opacidade:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_SCALE</source>
        <translation>Escala:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_ANGEL</source>
        <translation>Ângulo:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_POSITION</source>
        <translation>Posição:</translation>
    </message>
    <message>
        <source>IDS_TOP_LEFT</source>
        <translation>Superior esquerdo</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_LEFT</source>
        <translation>Inferior esquerdo</translation>
    </message>
    <message>
        <source>IDS_CENTER</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>IDS_TOP_RIGHT</source>
        <translation>Superior direito</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_RIGHT</source>
        <translation>Inferior direito</translation>
    </message>
    <message>
        <source>IDS_TOP_MIDDLE</source>
        <translation>Superior central</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_CENTER</source>
        <translation>Inferior central</translation>
    </message>
    <message>
        <source>IDS_CUSTOM</source>
        <translation>Personalizado</translation>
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
        <translation>Selecionar marca d'água</translation>
    </message>
    <message>
        <source>IDS_OPEN_FAILED</source>
        <translation>Falha ao abrir.</translation>
    </message>
</context>
<context>
    <name>KRRenameFrame</name>
    <message>
        <source>IDS_BASIC_RENAME</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>IDS_BASIC_PREFIX</source>
        <translation>Prefixo:</translation>
    </message>
    <message>
        <source>IDS_BASIC_SUFFIX</source>
        <translation>Sufixo:</translation>
    </message>
    <message>
        <source>IDS_BASIC_NEWNAME</source>
        <translation>Novo nome:</translation>
    </message>
    <message>
        <source>IDS_BASIC_START_WITH</source>
        <translation>Começar em:</translation>
    </message>
    <message>
        <source>IDS_SAMPLE_NAME</source>
        <translation>Exemplo:</translation>
    </message>
</context>
<context>
    <name>KRResizeFrame</name>
    <message>
        <source>IDS_RESIZE_UPPER</source>
        <translation>Redimensionar</translation>
    </message>
    <message>
        <source>IDS_MODE</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>IDS_BY_WIDTH</source>
        <translation>Por largura</translation>
    </message>
    <message>
        <source>IDS_BY_HEIGHT</source>
        <translation>Por altura</translation>
    </message>
    <message>
        <source>IDS_BY_PERCENTAGE</source>
        <translation>Percentagem</translation>
    </message>
    <message>
        <source>IDS_FREE</source>
        <translation>Livre</translation>
    </message>
    <message>
        <source>IDS_WIDTH</source>
        <translation>Largura:</translation>
    </message>
    <message>
        <source>IDS_HEIGHT</source>
        <translation>Altura:</translation>
    </message>
    <message>
        <source>IDS_PERCENTAGE</source>
        <translation>Percentagem:</translation>
    </message>
    <message>
        <source>IDS_PIXEL</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>IDS_RESOLUTION</source>
        <translation>Resolução:</translation>
    </message>
    <message>
        <source>IDS_RESOLUTION_DPI</source>
        <translation>pixels/polegada</translation>
    </message>
    <message>
        <source>IDS_ENLARGE_SMALL</source>
        <translation>Ampliar imagens pequenas</translation>
    </message>
</context>
<context>
    <name>KRRotateFrame</name>
    <message>
        <source>IDS_ROTATE_UPPER</source>
        <translation>Rodar</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_NO</source>
        <translation>Nenhuma</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_LEFT</source>
        <translation>Rodar à esquerda</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_RIGHT</source>
        <translation>Rodar à direita</translation>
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
        <translation>Marca d'água de texto</translation>
    </message>
    <message>
        <source>IDS_TEXT</source>
        <translation>Texto:</translation>
    </message>
    <message>
        <source>IDS_TEXT_FONT</source>
        <translation>Fonte:</translation>
    </message>
    <message>
        <source>IDS_STYLE</source>
        <translation>Estilo:</translation>
    </message>
    <message>
        <source>IDS_NORMAL</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>IDS_BOLD</source>
        <translation>Negrito</translation>
    </message>
    <message>
        <source>IDS_ITALIC</source>
        <translation>Itálico</translation>
    </message>
    <message>
        <source>IDS_TEXT_COLOR</source>
        <translation>Cor:</translation>
    </message>
    <message>
        <source>IDS_TEXT_SIZE</source>
        <translation>Tamanho:</translation>
    </message>
    <message>
        <source>IDS_FREE</source>
        <translation>Livre</translation>
    </message>
    <message>
        <source>IDS_AUTO</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>IDS_TEXT_ANGEL</source>
        <translation>Ângulo:</translation>
    </message>
    <message>
        <source>IDS_TEXT_POSITION</source>
        <translation>Posição:</translation>
    </message>
    <message>
        <source>IDS_TOP_LEFT</source>
        <translation>Superior esquerdo</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_LEFT</source>
        <translation>Inferior esquerdo</translation>
    </message>
    <message>
        <source>IDS_CENTER</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>IDS_TOP_RIGHT</source>
        <translation>Superior direito</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_RIGHT</source>
        <translation>Inferior direito</translation>
    </message>
    <message>
        <source>IDS_TOP_MIDDLE</source>
        <translation>Superior central</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_CENTER</source>
        <translation>Inferior central</translation>
    </message>
    <message>
        <source>IDS_CUSTOM</source>
        <translation>Personalizado</translation>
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
        <translation>Importar</translation>
    </message>
    <message>
        <source>IDS_OR</source>
        <translation>Ou</translation>
    </message>
    <message>
        <source>IDS_DARGDROP</source>
        <translation>Arraste suas fotos para cá</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>IDS_SAVE_FILE</source>
        <translation>Salvar arquivo</translation>
    </message>
    <message>
        <source>IDS_SELECT_FOLDER</source>
        <translation>Selecionar pasta</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Abrir arquivo</translation>
    </message>
</context>
</TS>
