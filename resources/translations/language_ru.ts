<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>KRBatchDialog</name>
    <message>
        <source>IDS_BATCH</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>IDS_OUTPUT</source>
        <translation>Вывод:</translation>
    </message>
    <message>
        <source>IDS_SELECT</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>IDS_FORMAT</source>
        <translation>Формат:</translation>
    </message>
    <message>
        <source>IDS_QUALITY</source>
        <translation>Качество:</translation>
    </message>
    <message>
        <source>IDS_DURATION</source>
        <translation>Задержка:</translation>
    </message>
    <message>
        <source>IDS_OVERWRITE</source>
        <translation>Перезаписывать существующие файлы</translation>
    </message>
    <message>
        <source>IDS_CANCEL</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>IDS_CONVERT</source>
        <translation>Преобразовать</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_EXIST</source>
        <translation>Выбранная папка не существует.</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_WRITEABLE</source>
        <translation>Нет прав на запись в выбранную папку.</translation>
    </message>
</context>
<context>
    <name>KRBatchOptionFrame</name>
    <message>
        <source>IDS_RESIZE</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>IDS_RENAME</source>
        <translation>Переименование</translation>
    </message>
    <message>
        <source>IDS_ROTATE</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>IDS_BORDER</source>
        <translation>Рамка</translation>
    </message>
    <message>
        <source>IDS_TEXT_STAMP</source>
        <translation>Текстовый водяной знак</translation>
    </message>
    <message>
        <source>IDS_IMAGE_STAMP</source>
        <translation>Графический водяной знак</translation>
    </message>
</context>
<context>
    <name>KRBorderFrame</name>
    <message>
        <source>IDS_BASIC_BORDER</source>
        <translation>Рамка</translation>
    </message>
    <message>
        <source>IDS_BORDER_WIDTH</source>
        <translation>Ширина:</translation>
    </message>
    <message>
        <source>IDS_PIXEL</source>
        <translation>пикс.</translation>
    </message>
    <message>
        <source>IDS_BORDER_COLOR</source>
        <translation>Цвет:</translation>
    </message>
    <message>
        <source>IDS_OPACITY</source>
        <translation>Непрозр.:</translation>
    </message>
</context>
<context>
    <name>KREditingFrame</name>
    <message>
        <source>Failed to export file.</source>
        <translation>Не удалось экспортировать файл.</translation>
    </message>
    <message>
        <source>IDS_APPLY_SETTINGS</source>
        <translation>Применить параметры преобразования</translation>
    </message>
    <message>
        <source>IDS_BACK</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>IDS_EXPORT</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>IDS_PIX</source>
        <translation>пикс.</translation>
    </message>
</context>
<context>
    <name>KRExportDialog</name>
    <message>
        <source>IDS_APPLY_SETTINGS</source>
        <translation>Применить параметры преобразования</translation>
    </message>
    <message>
        <source>IDS_CANCEL</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_EXIST</source>
        <translation>Выбранная папка не существует.</translation>
    </message>
    <message>
        <source>IDS_DIRECTORY_NOT_WRITEABLE</source>
        <translation>Нет прав на запись в выбранную папку.</translation>
    </message>
    <message>
        <source>IDS_DURATION</source>
        <translation>Длительность:</translation>
    </message>
    <message>
        <source>IDS_EXPORT</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>IDS_EXPORT_ALL_FRAME</source>
        <translation>Экспортировать все кадры</translation>
    </message>
    <message>
        <source>IDS_EXPORT_AS_ANIMATION</source>
        <translation>Экспортировать анимацию</translation>
    </message>
    <message>
        <source>IDS_EXPORT_CURRENT_FRAME</source>
        <translation>Экспортировать текущий кадр</translation>
    </message>
    <message>
        <source>IDS_FILE_EXISTS_REPLACE</source>
        <translation>Файл «%1» уже существует. Заменить его?</translation>
    </message>
    <message>
        <source>IDS_FORMAT</source>
        <translation>Формат:</translation>
    </message>
    <message>
        <source>IDS_NAME</source>
        <translation>Имя:</translation>
    </message>
    <message>
        <source>IDS_OPTION</source>
        <translation>Вариант:</translation>
    </message>
    <message>
        <source>IDS_OUTPUT</source>
        <translation>Вывод:</translation>
    </message>
    <message>
        <source>IDS_QUALITY</source>
        <translation>Качество:</translation>
    </message>
    <message>
        <source>IDS_SELECT</source>
        <translation>Выбрать</translation>
    </message>
</context>
<context>
    <name>KRGuideDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>IDS_AC_DONTSHOWAGAIN</source>
        <translation>Больше не показывать</translation>
    </message>
    <message>
        <source>IDS_AC_CLOSE</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>KRImageBrowserFrame</name>
    <message>
        <source>IDS_ADD_PHOTOS</source>
        <translation>Добавить фото</translation>
    </message>
    <message>
        <source>IDS_REMOVE_PHOTOS</source>
        <translation>Убрать фото</translation>
    </message>
    <message>
        <source>IDS_START_CONVERT</source>
        <translation>Начать преобразование</translation>
    </message>
    <message>
        <source>IDS_CONVERT_SELECT</source>
        <translation>Преобразовать выбранные фото</translation>
    </message>
    <message>
        <source>IDS_CONVERT_ALL</source>
        <translation>Преобразовать все фото</translation>
    </message>
    <message>
        <source>IDS_CONVERT</source>
        <translation>Преобразование</translation>
    </message>
    <message>
        <source>IDS_CONVERT_FAILED</source>
        <translation>Не удалось преобразовать эти файлы:</translation>
    </message>
</context>
<context>
    <name>KRImageStampFrame</name>
    <message>
        <source>IDS_IMAGE_STAMP</source>
        <translation>Графический водяной знак</translation>
    </message>
    <message>
        <source>IDS_OPEN</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>IDS_IMAGE_OPACITY</source>
        <translation>Непрозр.:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_SCALE</source>
        <translation>Масштаб:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_ANGEL</source>
        <translation>Угол:</translation>
    </message>
    <message>
        <source>IDS_IMAGE_POSITION</source>
        <translation>Положение:</translation>
    </message>
    <message>
        <source>IDS_TOP_LEFT</source>
        <translation>Слева вверху</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_LEFT</source>
        <translation>Слева внизу</translation>
    </message>
    <message>
        <source>IDS_CENTER</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>IDS_TOP_RIGHT</source>
        <translation>Справа вверху</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_RIGHT</source>
        <translation>Справа внизу</translation>
    </message>
    <message>
        <source>IDS_TOP_MIDDLE</source>
        <translation>Сверху по центру</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_CENTER</source>
        <translation>Снизу по центру</translation>
    </message>
    <message>
        <source>IDS_CUSTOM</source>
        <translation>Вручную</translation>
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
        <translation>Выбор водяного знака</translation>
    </message>
    <message>
        <source>IDS_OPEN_FAILED</source>
        <translation>Не удалось открыть.</translation>
    </message>
</context>
<context>
    <name>KRRenameFrame</name>
    <message>
        <source>IDS_BASIC_RENAME</source>
        <translation>Переименование</translation>
    </message>
    <message>
        <source>IDS_BASIC_PREFIX</source>
        <translation>Префикс:</translation>
    </message>
    <message>
        <source>IDS_BASIC_SUFFIX</source>
        <translation>Суффикс:</translation>
    </message>
    <message>
        <source>IDS_BASIC_NEWNAME</source>
        <translation>Новое имя:</translation>
    </message>
    <message>
        <source>IDS_BASIC_START_WITH</source>
        <translation>Начать с:</translation>
    </message>
    <message>
        <source>IDS_SAMPLE_NAME</source>
        <translation>Пример:</translation>
    </message>
</context>
<context>
    <name>KRResizeFrame</name>
    <message>
        <source>IDS_RESIZE_UPPER</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>IDS_MODE</source>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>IDS_BY_WIDTH</source>
        <translation>По ширине</translation>
    </message>
    <message>
        <source>IDS_BY_HEIGHT</source>
        <translation>По высоте</translation>
    </message>
    <message>
        <source>IDS_BY_PERCENTAGE</source>
        <translation>В процентах</translation>
    </message>
    <message>
        <source>IDS_FREE</source>
        <translation>Произвольно</translation>
    </message>
    <message>
        <source>IDS_WIDTH</source>
        <translation>Ширина:</translation>
    </message>
    <message>
        <source>IDS_HEIGHT</source>
        <translation>Высота:</translation>
    </message>
    <message>
        <source>IDS_PERCENTAGE</source>
        <translation>Процент:</translation>
    </message>
    <message>
        <source>IDS_PIXEL</source>
        <translation>пикс.</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>IDS_RESOLUTION</source>
        <translation>Разрешение:</translation>
    </message>
    <message>
        <source>IDS_RESOLUTION_DPI</source>
        <translation>пикс./дюйм</translation>
    </message>
    <message>
        <source>IDS_ENLARGE_SMALL</source>
        <translation>Увеличивать маленькие</translation>
    </message>
</context>
<context>
    <name>KRRotateFrame</name>
    <message>
        <source>IDS_ROTATE_UPPER</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_NO</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_LEFT</source>
        <translation>Повернуть влево</translation>
    </message>
    <message>
        <source>IDS_BASIC_ROTATE_RIGHT</source>
        <translation>Повернуть вправо</translation>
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
        <translation>Текстовый водяной знак</translation>
    </message>
    <message>
        <source>IDS_TEXT</source>
        <translation>Текст:</translation>
    </message>
    <message>
        <source>IDS_TEXT_FONT</source>
        <translation>Шрифт:</translation>
    </message>
    <message>
        <source>IDS_STYLE</source>
        <translation>Стиль:</translation>
    </message>
    <message>
        <source>IDS_NORMAL</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>IDS_BOLD</source>
        <translation>Жирный</translation>
    </message>
    <message>
        <source>IDS_ITALIC</source>
        <translation>Курсив</translation>
    </message>
    <message>
        <source>IDS_TEXT_COLOR</source>
        <translation>Цвет:</translation>
    </message>
    <message>
        <source>IDS_TEXT_SIZE</source>
        <translation>Размер:</translation>
    </message>
    <message>
        <source>IDS_FREE</source>
        <translation>Произвольно</translation>
    </message>
    <message>
        <source>IDS_AUTO</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>IDS_TEXT_ANGEL</source>
        <translation>Угол:</translation>
    </message>
    <message>
        <source>IDS_TEXT_POSITION</source>
        <translation>Положение:</translation>
    </message>
    <message>
        <source>IDS_TOP_LEFT</source>
        <translation>Слева вверху</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_LEFT</source>
        <translation>Слева внизу</translation>
    </message>
    <message>
        <source>IDS_CENTER</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>IDS_TOP_RIGHT</source>
        <translation>Справа вверху</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_RIGHT</source>
        <translation>Справа внизу</translation>
    </message>
    <message>
        <source>IDS_TOP_MIDDLE</source>
        <translation>Сверху по центру</translation>
    </message>
    <message>
        <source>IDS_BOTTOM_CENTER</source>
        <translation>Снизу по центру</translation>
    </message>
    <message>
        <source>IDS_CUSTOM</source>
        <translation>Вручную</translation>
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
        <translation>Импорт</translation>
    </message>
    <message>
        <source>IDS_OR</source>
        <translation>Или</translation>
    </message>
    <message>
        <source>IDS_DARGDROP</source>
        <translation>Перетащите фотографии сюда</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>IDS_FILE</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>IDS_OPEN</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>IDS_VIEW</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>IDS_MENU_ACTUALSIZE</source>
        <translation>Реальный размер</translation>
    </message>
    <message>
        <source>Ctrl+0</source>
        <translation>Ctrl+0</translation>
    </message>
    <message>
        <source>IDS_MENU_FITIN</source>
        <translation>По размеру окна</translation>
    </message>
    <message>
        <source>Ctrl+9</source>
        <translation>Ctrl+9</translation>
    </message>
    <message>
        <source>IDS_MENU_ZOOMIN</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>IDS_MENU_ZOOMOUT</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>IDS_HELP</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>IDS_MENU_ONLINE_HELP</source>
        <translation>Справка в Интернете</translation>
    </message>
    <message>
        <source>Ctrl+H</source>
        <translation>Ctrl+H</translation>
    </message>
    <message>
        <source>IDS_MENU_FAQ</source>
        <translation>Часто задаваемые вопросы</translation>
    </message>
    <message>
        <source>IDS_MENU_CCS</source>
        <translation>Связаться со службой поддержки</translation>
    </message>
    <message>
        <source>IDS_ABOUT</source>
        <translation>О программе</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>IDS_SAVE_FILE</source>
        <translation>Сохранить файл</translation>
    </message>
    <message>
        <source>IDS_SELECT_FOLDER</source>
        <translation>Выбрать папку</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Открыть файл</translation>
    </message>
</context>
</TS>
