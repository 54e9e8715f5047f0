<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>Application</name>
    <message>
        <location filename="../app/Application.cpp" line="+202"/>
        <source>Tomesifter уже запущен с папкой программы %1</source>
        <translation>Tomesifter is already running with the program folder %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>На диске папки программы нет места: %1
%2
Tomesifter не сможет сохранить настройки и журнал восстановления. Освободите место и запустите его снова.</source>
        <translation>The disk of the program folder is full: %1
%2
Tomesifter could not save its settings and restore journal. Free some space and start it again.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>В папку программы нельзя записать: %1
%2
Tomesifter работает без сохранения: настройки, корневые папки и журнал восстановления этого запуска не будут записаны, а удалить документ не получится.</source>
        <translation>The program folder cannot be written: %1
%2
Tomesifter goes on without saving: this run&apos;s settings, root folders and restore journal will not be written, and documents cannot be deleted.</translation>
    </message>
</context>
<context>
    <name>ArchiveReader</name>
    <message>
        <location filename="../viewer/ArchiveReader.cpp" line="+232"/>
        <source>Файл в архиве распаковывается в слишком большой объём.</source>
        <translation>A file in the archive unpacks to far too much.</translation>
    </message>
</context>
<context>
    <name>BookName</name>
    <message>
        <location filename="../newbook/BookName.cpp" line="+76"/>
        <source>Создание новой книги</source>
        <translation>New Book</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Создание новой книги Дл.им.книги-%1 сим. Полная длина-%2 сим.</source>
        <translation>New Book — name: %1 characters, full path: %2 characters</translation>
    </message>
</context>
<context>
    <name>BrowseController</name>
    <message>
        <location filename="../browse/BrowseController.cpp" line="+30"/>
        <source>Поиск документов</source>
        <translation>Looking for documents</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Поиск документов: папок %1, файлов %2</source>
        <translation>Looking for documents: %1 folders, %2 files</translation>
    </message>
</context>
<context>
    <name>BusyProgress</name>
    <message>
        <location filename="../platform/BusyProgress.cpp" line="+21"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ход работы</source>
        <translation>Progress</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <location filename="../app/Application.cpp" line="-128"/>
        <source>Справка: tomesifter --help</source>
        <translation>See tomesifter --help</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Tomesifter раскладывает электронные книги и журналы (PDF, DjVu) по папкам книг личной библиотеки.</source>
        <translation>Tomesifter sorts e-books and magazines (PDF, DjVu) into the book folders of a personal library.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Папка программы (ops.txt, baza.Dir, RestoreList.txt) вместо папки исполняемого файла; то же задаёт переменная TOMESIFTER_HOME.</source>
        <translation>Keep the settings and lists (ops.txt, baza.Dir, RestoreList.txt) in DIR instead of the program&apos;s own folder; the variable TOMESIFTER_HOME does the same.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>ПАПКА</source>
        <translation>DIR</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Язык программы: ru или en (без этого параметра — по языку системы).</source>
        <translation>Interface language: ru or en (by default the system&apos;s language).</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>путь</source>
        <translation>path</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Папка с документами для этого запуска; если это документ, то его папка, а сам документ будет показан.</source>
        <translation>The documents folder for this run; given a document, its folder, and the document is shown.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>[путь]</source>
        <translation>[path]</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>язык «%1» не знаком; можно ru или en</source>
        <translation>unknown language &apos;%1&apos;; use ru or en</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>--home: пустое имя папки</source>
        <translation>--home: the folder name is empty</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>лишние аргументы: %1</source>
        <translation>unexpected arguments: %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>нет такой папки или файла: %1</source>
        <translation>no such folder or file: %1</translation>
    </message>
</context>
<context>
    <name>DecoderClient</name>
    <message>
        <location filename="../decoder/DecoderClient.cpp" line="+33"/>
        <source>превышено время разбора</source>
        <translation>decoding took too long</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>не хватило памяти</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>программа разбора завершилась аварийно</source>
        <translation>the decoder crashed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>разбор прерван</source>
        <translation>decoding was cut short</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>программа разбора не найдена</source>
        <translation>the decoder program is missing</translation>
    </message>
</context>
<context>
    <name>DialogKeys</name>
    <message>
        <location filename="../newbook/DialogKeys.cpp" line="+59"/>
        <source>взять предложенное имя 1 … 9 с его корневой папкой</source>
        <translation>take proposed name 1 … 9 with its root folder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в список предложенных имён (стрелки берут имя)</source>
        <translation>to the proposed names (the arrows take a name)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в списке предложенных имён: взять имя и создать книгу</source>
        <translation>in the proposed names: take the name and create the book</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>эта помощь</source>
        <translation>this help</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>окно быстрого выбора корневой папки</source>
        <translation>the quick root folder window</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в список корневых папок (стрелки выбирают папку)</source>
        <translation>into the root folder list (the arrows choose a folder)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в список книг (результаты поиска), выделить первую строку</source>
        <translation>into the book list (search results), choosing its first line</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в списке книг: взять выделенную книгу в поле имени</source>
        <translation>in the book list: take the chosen book into the name field</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>в список файлов книги</source>
        <translation>into the list of the book&apos;s files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>в списке файлов: открыть файл</source>
        <translation>in the file list: open the file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«не показывать не подходящие»</source>
        <translation>“hide the ones that do not match”</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Прозрач.» вкл./выкл.</source>
        <translation>“Transparent” on/off</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Преоб.»: точки и «_» в пробелы</source>
        <translation>“Convert”: dots and “_” into blanks</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Имя файла»</source>
        <translation>“File name”</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Имя Папки»</source>
        <translation>“Folder name”</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«предыд.»: прошлое имя</source>
        <translation>“Previous”: the name used last</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Не чет.поиск»</source>
        <translation>“Fuzzy search”</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Поиск»</source>
        <translation>“Search”</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Доб.заклад.»: добавить закладку</source>
        <translation>“Add bookmark”</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>«Принять (Ok)»: выделенную строку</source>
        <translation>“Accept (Ok)”: the chosen line</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>принять строку 1 … 9</source>
        <translation>accept line 1 … 9</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Отказаться»</source>
        <translation>“Decline”</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Просмотр (View)»: открыть документ</source>
        <translation>“View”: open the document</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>окно прозрачнее</source>
        <translation>window more transparent</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>окно плотнее</source>
        <translation>window less transparent</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>«Принять (OK)»: файл получит это имя</source>
        <translation>“OK”: the file takes this name</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Отказаться (Cancel)»: файл сохранит своё имя</source>
        <translation>“Cancel”: the file keeps its name</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>прекратить перенос, ничего не переносить</source>
        <translation>stop filing, move nothing</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>«Именем файла сделать ISBN»</source>
        <translation>“Make the ISBN the file name”</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>«Именем файла сделать первые буквы слов»</source>
        <translation>“Make the words&apos; first letters the file name”</translation>
    </message>
</context>
<context>
    <name>DjvuDocument</name>
    <message>
        <location filename="../viewer/DjvuDocument.cpp" line="+23"/>
        <source>cannot start the DjVu decoder</source>
        <translation>cannot start the DjVu decoder</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cannot open the file</source>
        <translation>cannot open the file</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>no pages</source>
        <translation>no pages</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the first page is missing</source>
        <translation>the first page is missing</translation>
    </message>
</context>
<context>
    <name>DocumentInfo</name>
    <message>
        <location filename="../viewer/DocumentInfo.cpp" line="+27"/>
        <source>текст</source>
        <translation>text</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 байт</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Страниц</source>
        <translation>Pages</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Формат</source>
        <translation>Format</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Заглавие</source>
        <translation>Title</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Автор</source>
        <translation>Author</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Программа</source>
        <translation>Producer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Создан</source>
        <translation>Created</translation>
    </message>
</context>
<context>
    <name>DocumentViewer</name>
    <message>
        <location filename="../viewer/DocumentViewer.cpp" line="+46"/>
        <source>Открыть в программе для этого типа файлов</source>
        <translation>Open with the Default Application</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>Найти в документе</source>
        <translation>Find in the Document</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Текст не выделен.</source>
        <translation>No text is selected.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Новая книга с выделенным текстом</source>
        <translation>New Book with the Selected Text</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Добавить выделенный текст к имени книги</source>
        <translation>Add the Selected Text to the Book Name</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>Этот файл нельзя показать здесь.</source>
        <translation>This file cannot be shown here.</translation>
    </message>
    <message>
        <location filename="../viewer/ViewerNavigation.cpp" line="+84"/>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>по ширине, %1</source>
        <translation>fit width, %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>страница целиком, %1</source>
        <translation>whole page, %1</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Оглавления в документе нет.</source>
        <translation>The document has no outline.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>У документов этого типа оглавления нет.</source>
        <translation>Documents of this type have no outline.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Оглавление читается...</source>
        <translation>Reading the outline...</translation>
    </message>
</context>
<context>
    <name>DuplicateLine</name>
    <message>
        <location filename="../dupes/DuplicateLine.cpp" line="+19"/>
        <source> (всего %1)</source>
        <translation> (%1 in all)</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>Уже в библиотеке: %1</source>
        <translation>Already in the library: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Уже в папке документов: %1</source>
        <translation>Already in the documents folder: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>; в папке документов: %1</source>
        <translation>; in the documents folder: %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Щелчок открывает папку.</source>
        <translation>Click to open the folder.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Этот документ уже есть в библиотеке: %1.
Всё равно поместить его в папку книги?</source>
        <translation>This document is already in the library: %1.
File it into the book folder anyway?</translation>
    </message>
</context>
<context>
    <name>FileErrors</name>
    <message>
        <location filename="../platform/FileErrors.cpp" line="+20"/>
        <source>в папке назначения уже есть файл с таким именем</source>
        <translation>a file with this name already exists in the target folder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>на диске не осталось места</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>исчерпана дисковая квота</source>
        <translation>the disk quota is used up</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>нет прав доступа</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>операция не разрешена (нет прав, или файл либо папка защищены от изменений)</source>
        <translation>operation not permitted (no permission, or the file or folder is protected against changes)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файловая система доступна только для чтения</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>слишком длинное имя файла или пути</source>
        <translation>the file name or path is too long</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файл или папка не найдены</source>
        <translation>file or folder not found</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>часть пути — не папка</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>на этом месте папка, а не файл</source>
        <translation>there is a folder here, not a file</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>файл или папка заняты другой программой</source>
        <translation>the file or folder is in use by another program</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ошибка чтения или записи на диске</source>
        <translation>disk read or write error</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файл слишком велик для файловой системы назначения</source>
        <translation>the file is too large for the target file system</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в пути слишком много символических ссылок или они замкнуты в круг</source>
        <translation>too many symbolic links in the path, or they form a loop</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в папке слишком много ссылок</source>
        <translation>too many links in the folder</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>не хватает памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>недопустимое имя или действие</source>
        <translation>invalid name or operation</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файл нельзя перенести на другой диск</source>
        <translation>the file cannot be moved to another disk</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>сетевой диск недоступен</source>
        <translation>the network drive is unavailable</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>системная ошибка %1 (%2)</source>
        <translation>system error %1 (%2)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Причина: %1.</source>
        <translation>Reason: %1.</translation>
    </message>
    <message numerus="yes">
        <location line="+9"/>
        <source>%n байта</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+0"/>
        <source>%n байт</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileMove</name>
    <message>
        <location filename="../platform/FileMove.cpp" line="+47"/>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>cannot remove the source</source>
        <translation>cannot remove the source</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>cancelled</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>the source was replaced during the move: %1; both kept</source>
        <translation>the source was replaced during the move: %1; both kept</translation>
    </message>
    <message>
        <location line="+562"/>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>копию сделать удалось, но исходный файл нельзя удалить (%1); копия убрана, файл остался на месте</source>
        <translation>the file was copied, but the original cannot be removed (%1); the copy was deleted and the file stays where it was</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>перенос отменён</source>
        <translation>move cancelled</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>исходный файл был подменён во время переноса: пока шло копирование, на его место встал другой файл. Документ перенесён, а другой файл оставлен на месте; ничего не удалено</source>
        <translation>the source was replaced during the move: while it was being copied, another file took its place. The document has been moved, and the other file has been left where it is; nothing was removed</translation>
    </message>
</context>
<context>
    <name>FilingController</name>
    <message>
        <location filename="../fileops/FilingController.cpp" line="+76"/>
        <location line="+77"/>
        <source>Ошибка переноса файла!%1
%2</source>
        <translation>Cannot move the file %1
%2</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>Невозможно создать каталог - %1
%2</source>
        <translation>Cannot create the folder %1
%2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>в имени книги есть пустая часть, «.» или «..»</source>
        <translation>the book name has an empty part, “.” or “..”</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>«%1» там уже есть, но это не папка</source>
        <translation>“%1” is already there and is not a folder</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Ошибка! длина полного имени файла &gt;255 %1</source>
        <translation>The full path of the file is too long: %1</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>имя файла пустое, «.», «..» или содержит «/»</source>
        <translation>the file name is empty, “.” or “..”, or contains “/”</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Эта книга, похоже, уже есть в библиотеке:
%1

Положить файл в эту папку (Enter), создать новую папку «%2» (F2) или вернуться к выбору имени (Esc)?</source>
        <translation>This book seems to be in the library already:
%1

Put the file into that folder (Enter), make a new folder “%2” (F2), or go back to the name (Esc)?</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>В эту папку (Enter)</source>
        <translation>Into that folder (Enter)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Создать новую (F2)</source>
        <translation>Make a new one (F2)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Назад (Esc)</source>
        <translation>Back (Esc)</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <location filename="../viewer/FindBar.cpp" line="+19"/>
        <source>Найти:</source>
        <translation>Find:</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Предыдущее (Shift+Enter)</source>
        <translation>Previous (Shift+Enter)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Следующее (Enter)</source>
        <translation>Next (Enter)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Закрыть (Escape)</source>
        <translation>Close (Escape)</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>Найдено: %1 из %2</source>
        <translation>Found: %1 of %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Не найдено.</source>
        <translation>Not found.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ищу... страница %1 из %2</source>
        <translation>Searching... page %1 of %2</translation>
    </message>
</context>
<context>
    <name>FormBN</name>
    <message>
        <location filename="../names/UnitBestName.ui" line="+14"/>
        <source>Выбор наилучшего имени</source>
        <translation>Choose the Best Name</translation>
    </message>
    <message>
        <location line="+6"/>
        <source> Выберите  наилучший вариант </source>
        <translation> Choose the best suggestion </translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Варианты имени</source>
        <translation>Name choices</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Выбранный вариант целиком</source>
        <translation>The chosen line in full</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Пр&amp;осмотр (View)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Прозрачность окна:</source>
        <translation>Window opacity:</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Прин&amp;ять (Ok)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Отказ&amp;аться</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>FormChangeNameFile</name>
    <message>
        <location filename="../fileops/UnitChangeNameFile.ui" line="+19"/>
        <source>Измени имя файла, общая длина (путь к вайлу + имя файла) должна быть меньше 255</source>
        <translation>Rename the File (path and name together must be shorter than 255)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Путь к файлу:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Имя Файла:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Именем файла &amp;сделать ISBN</source>
        <translation>Use the &amp;ISBN as the file name</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Именем файла сделать первые &amp;буквы слов</source>
        <translation>Use the first &amp;letters of the words as the file name</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Пр&amp;инять (OK)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Отк&amp;азаться (Cancel)</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>FormGoToDoc</name>
    <message>
        <location filename="../browse/UnitGoToDoc.ui" line="+14"/>
        <source>Переход к документу</source>
        <translation>Go to Document</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Документов всего:</source>
        <translation>Documents in all:</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Номер документа:</source>
        <translation>Document number:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Номер документа в списке</source>
        <translation>Number of the document in the list</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Переход к документу </source>
        <translation>Go to Document</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Отказ</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FormHelpNewBook</name>
    <message>
        <location filename="../newbook/UnitHelpNewBook.ui" line="+14"/>
        <source>Помощь -Help-</source>
        <translation>New Book Help</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Выход -Exit-</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FormNewBook</name>
    <message>
        <location filename="../newbook/UnitNewBook.ui" line="+20"/>
        <source>Создание новой книги</source>
        <translation>New Book</translation>
    </message>
    <message>
        <location line="+23"/>
        <location line="+3"/>
        <source>Быстрый выбор корневой папки</source>
        <translation>Quick choice of the root folder</translation>
    </message>
    <message>
        <location line="+40"/>
        <location line="+18"/>
        <source>Корневые папки</source>
        <translation>Root Folders</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Имя книги</source>
        <translation>Book Name</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Ход поиска</source>
        <translation>Search progress</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Остановить поиск (Esc)</source>
        <translation>Stop the search (Esc)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Предложенные имена книги</source>
        <translation>Proposed book names</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Содержимое текущей корневой папки</source>
        <translation>Contents of the current root folder</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Книги текущей корневой папки</source>
        <translation>Books of the current root folder</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Файлы выбранной книги</source>
        <translation>Files of the chosen book</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Из &amp;буфера</source>
        <translation>From &amp;Clipboard</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Имя П&amp;апки</source>
        <translation>&amp;Folder Name</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Пр&amp;еоб.</source>
        <translation>&amp;Tidy Up</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Имя &amp;файла</source>
        <translation>File &amp;Name</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Не &amp;чет.поиск</source>
        <translation>F&amp;uzzy Search</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>&amp;предыд.</source>
        <translation>&amp;Previous</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Пои&amp;ск</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Добавить закладку</source>
        <translation>Add a bookmark</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Доб.за&amp;клад.</source>
        <translation>Add &amp;Bookmark</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>не показывать не подходящие</source>
        <translation>Hide non-matching</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>делает окно полу-прозрачным</source>
        <translation>Makes the window see-through</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Прозрач.</source>
        <translation>See-through</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Степень прозрачности окна</source>
        <translation>Window transparency</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Выбирайте степень прозрачность от 130 до 255 у.е.</source>
        <translation>Opacity, from 130 to 255</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>П&amp;омощь</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Со&amp;здать книгу-папку и перенести файлы</source>
        <translation>C&amp;reate the Book Folder and Move the File</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Создать книгу+изм.им.файла</source>
        <translation>Create and Rename the File</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>В&amp;ыход</source>
        <translation>E&amp;xit</translation>
    </message>
</context>
<context>
    <name>FormSpeedDir</name>
    <message>
        <location filename="../newbook/UnitSpeedDir.ui" line="+6"/>
        <location line="+18"/>
        <source>Корневые папки</source>
        <translation>Root Folders</translation>
    </message>
</context>
<context>
    <name>FormTomesifter</name>
    <message>
        <location filename="../app/UnitTomesifter.ui" line="+57"/>
        <source>Просмотр (View)</source>
        <translation>View</translation>
    </message>
    <message>
        <location line="+51"/>
        <location line="+3"/>
        <source>Скрыть или показать список файлов.(Hide or show the list of the files)</source>
        <translation>Hide or show the file list</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Перечитать папку с файлами.(Reread the file with file.)</source>
        <translation>Read the documents folder again</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Предыдущий файл.(Previous file)</source>
        <translation>Previous file</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Следующий файл.(Next file.)</source>
        <translation>Next file</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Переход к документу по его номеру в списке.</source>
        <translation>Go to a document by its number in the list</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Удалить файл.(Delete file)</source>
        <translation>Delete the file</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Открыть окно &quot;Новая книга&quot;.(Open the window &quot;New book&quot;)</source>
        <translation>Open the New Book window</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Открыть окно &quot;Новая книга&quot; с текстом из буфера обмена.(Open the window &quot;New book&quot; with text from clipboard.)</source>
        <translation>Open the New Book window with the text on the clipboard</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Текст для новой книги (перетащите его сюда)</source>
        <translation>Text for a new book (drop it here)</translation>
    </message>
    <message>
        <location line="+19"/>
        <location line="+3"/>
        <source>Открыть окно &quot;Новая книга&quot; с текстом из поля Edit.(Open the window &quot;New book&quot; with text from Edit.)</source>
        <translation>Open the New Book window with the text of the drop box</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Добавить текст к буферу</source>
        <translation>Add the text on the clipboard to the drop box</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Поиск в базе ISBN названия книги</source>
        <translation>Look the book&apos;s name up in the ISBN database</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+3"/>
        <source>Открыть файл. (Open File)</source>
        <translation>Open the file with the default application</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+6"/>
        <source>Использовать найденное имя документа</source>
        <translation>Use a name found for the document</translation>
    </message>
    <message>
        <location line="+44"/>
        <location line="+3"/>
        <location line="+597"/>
        <source>Выход (Exit)</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="-541"/>
        <source>Чтобы увидеть документы, укажите папку с документами и их расширения на вкладке «Настройки (Options)».</source>
        <translation>To see documents, set the folder of documents and their extensions on the “Options” tab.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Открыть &amp;настройки</source>
        <translation>Open &amp;options</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Список документов</source>
        <translation>List of documents</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Настройки (Options)</source>
        <translation>Options</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Папка с документами для просмотра (Directory with the document for viewing):</source>
        <translation>Documents folder:</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+79"/>
        <location line="+175"/>
        <source>Получить</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <location line="-243"/>
        <source>Искать документы  во вложенных папках</source>
        <translation>Search subfolders too</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Использовать фильтр</source>
        <translation>Use the filter</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Выражение фильтра</source>
        <translation>Filter expression</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Расширения документов которые будем просматривать:</source>
        <translation>Document masks:</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+3"/>
        <source>Вписать расширения книг: PDF, DjVu, FB2, EPUB, архивы ZIP и RAR</source>
        <translation>Fill in the book extensions: PDF, DjVu, FB2, EPUB, ZIP and RAR archives</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Папка для удаляемых документов</source>
        <translation>Holding folder for deleted documents</translation>
    </message>
    <message>
        <location line="+21"/>
        <location line="+6"/>
        <source>Корневые ПАПКИ вашей библиотеки</source>
        <translation>Library root folders</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Добавить папку</source>
        <translation>Add Folder</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Удалить папку</source>
        <translation>Remove Folder</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Очистить все</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Искать разделитель в имени файла</source>
        <translation>Look for the separator in the file name</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Разделитель:</source>
        <translation>Separator:</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Порог добавления в список при не четком поиске в названиях книг от 0 до 1000</source>
        <translation>Fuzzy search threshold for book names, 0 to 1000</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The Threshold of the accompaniment in list under not paircouple searching for in name of the books from 0 before 1000.</source>
        <translation>How close a book name must be to the typed name to be listed by the fuzzy search (0 to 1000)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Предлагать имя книги: окно новой книги открывается на лучшем из найденных имён</source>
        <translation>Propose book names: the New-book dialog opens on the best name found</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Файл для обмена закладками</source>
        <translation>Bookmarks file</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Принудительная Задержка перед удалением документа в милисекундах</source>
        <translation>Delay before deleting a document, in milliseconds</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Помощь (Help)</source>
        <translation>Help</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Tomesifter %1 — сортировка электронных книг по папкам библиотеки.</source>
        <translation>Tomesifter %1 — sorts e-books into the folders of your library.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Восстановление (Restore)</source>
        <translation>Restore</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Откат операции &quot;Удаление&quot;</source>
        <translation>Undo a delete</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Журнал переносов</source>
        <translation>Journal of moves</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Восстановление</source>
        <translation>Restore</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Restore</source>
        <translation>Move the file back to where it was</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Просмотреть(View)</source>
        <translation>View</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Очистка списка</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Clear list</source>
        <translation>Clear the restore journal</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Был сделан перенос файла (There was is made carrying the file)</source>
        <translation>The file was moved</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Из (From)</source>
        <translation>From</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>В (To)</source>
        <translation>To</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Файл Базы ISBN</source>
        <translation>ISBN database file</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+3"/>
        <source>Выбрать файл базы ISBN</source>
        <translation>Choose the ISBN database file</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Загрузка базы в память</source>
        <translation>Load Database</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Загружать базу при запуске программы</source>
        <translation>Load the database when the program starts</translation>
    </message>
    <message>
        <location line="-269"/>
        <source>Искать ISBN в сканах без текстового слоя: страницы распознаются (Tesseract) заранее, начиная с показанного документа и пяти следующих</source>
        <translation>Look for ISBNs in scans without a text layer: their pages are recognised (Tesseract) ahead, the shown document first and then the next five</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Распознавать сканы без текста</source>
        <translation>Recognise scans without text</translation>
    </message>
    <message>
        <location line="+279"/>
        <source>Поиск в базе книг </source>
        <translation>Search the database</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>П&amp;оиск</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Найденные книги</source>
        <translation>Books found</translation>
    </message>
</context>
<context>
    <name>IsbnDatabase</name>
    <message>
        <location filename="../names/IsbnLoader.cpp" line="+464"/>
        <source>Недостаточно памяти для файла %1</source>
        <translation>Not enough memory to load %1</translation>
    </message>
</context>
<context>
    <name>JournalAhead</name>
    <message>
        <location filename="../fileops/JournalAhead.cpp" line="+62"/>
        <source>в пути есть перевод строки (CR или LF), а такой путь нельзя записать в журнал восстановления; переименуйте файл</source>
        <translation>the path contains a line break (CR or LF), which cannot be written to the restore journal; rename the file</translation>
    </message>
</context>
<context>
    <name>MessageTexts</name>
    <message>
        <location filename="../platform/MessageTexts.cpp" line="+16"/>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Cannot open file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Cannot create file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
</context>
<context>
    <name>MoveWithProgress</name>
    <message>
        <location filename="../platform/MoveWithProgress.cpp" line="+60"/>
        <source>Перенос файла %1</source>
        <translation>Moving %1</translation>
    </message>
</context>
<context>
    <name>NameRules</name>
    <message>
        <location filename="../textmatch/NameRules.cpp" line="+51"/>
        <source>имя папки «%1» слишком длинное: %2 в UTF-8 при пределе %3, на %4 больше (русская буква занимает 2 байта, латинская — 1)</source>
        <translation>the folder name “%1” is too long: %2 in UTF-8, %4 over the limit of %3 (a Cyrillic letter takes 2 bytes, a Latin letter 1)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>имя файла «%1» слишком длинное: %2 в UTF-8 при пределе %3, на %4 больше (русская буква занимает 2 байта, латинская — 1)</source>
        <translation>the file name “%1” is too long: %2 in UTF-8, %4 over the limit of %3 (a Cyrillic letter takes 2 bytes, a Latin letter 1)</translation>
    </message>
</context>
<context>
    <name>NamesController</name>
    <message>
        <location filename="../names/NamesController.cpp" line="+34"/>
        <source>файл .ISBN</source>
        <translation>.ISBN file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>имя файла</source>
        <translation>file name</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>стр. %1</source>
        <translation>page %1</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>Файл базы ISBN не прочитан</source>
        <translation>The ISBN database file cannot be read</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Нет файла базы ISBN</source>
        <translation>No ISBN database file</translation>
    </message>
    <message>
        <location line="+128"/>
        <source>Поиск в базе ISBN названия книги</source>
        <translation>Look the book&apos;s name up in the ISBN database</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ISBN в документе:</source>
        <translation>ISBNs in the document:</translation>
    </message>
    <message>
        <location line="-192"/>
        <source>*.txt (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <location line="-34"/>
        <source>описание книги</source>
        <translation>the book&apos;s description</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>стр. %1, распознано</source>
        <translation>page %1, recognised</translation>
    </message>
    <message>
        <location line="+50"/>
        <location line="+75"/>
        <source>Sort...</source>
        <translation>Sorting...</translation>
    </message>
    <message>
        <location line="-72"/>
        <source>Загрузка прервана.</source>
        <translation>Loading cancelled.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Не прочитано ни одной записи, пропущено строк: %1</source>
        <translation>No record read, %1 lines skipped</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Загрузка завершена.</source>
        <translation>Loaded.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>П&amp;оиск</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Загрузка базы ISBN</source>
        <translation>Loading the ISBN database</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>База ISBN загружается...</source>
        <translation>The ISBN database is loading...</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Распознавание сканов выключено: нет данных Tesseract для русского и английского.</source>
        <translation>Recognition of scans is off: Tesseract&apos;s data for Russian and English are missing.</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>IDataObject-Pointer is not valid!</source>
        <translation>The dropped data cannot be read.</translation>
    </message>
</context>
<context>
    <name>PackedTexts</name>
    <message>
        <location filename="../viewer/ComicPageSource.cpp" line="+94"/>
        <source>В архиве нет ни одной картинки.</source>
        <translation>The archive holds no picture.</translation>
    </message>
    <message>
        <location filename="../viewer/PackedDocument.cpp" line="+59"/>
        <source>В архиве нет документа, который можно показать.</source>
        <translation>The archive holds no document that can be shown.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>В архиве несколько документов: %1</source>
        <translation>The archive holds several documents: %1</translation>
    </message>
</context>
<context>
    <name>PageBasics</name>
    <message>
        <location filename="../viewer/PageBasics.cpp" line="+23"/>
        <source>Файл не найден.</source>
        <translation>File not found.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файлы этого типа здесь не показываются.</source>
        <translation>Files of this type are not shown here.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл повреждён или не читается.</source>
        <translation>The file is damaged or cannot be read.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Нет доступа к файлу.</source>
        <translation>Permission denied: the file cannot be read.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Архив защищён паролем.</source>
        <translation>The archive is protected by a password.</translation>
    </message>
</context>
<context>
    <name>PageNumberField</name>
    <message>
        <location filename="../viewer/PageNumberField.cpp" line="+19"/>
        <source>Страница</source>
        <translation>Page</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Номер страницы: Enter переходит к ней (Ctrl+G)</source>
        <translation>Page number: Enter goes to it (Ctrl+G)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Масштаб: Ctrl+1 по ширине, Ctrl+2 страница целиком, Ctrl+0 100 %</source>
        <translation>Zoom: Ctrl+1 fit width, Ctrl+2 whole page, Ctrl+0 100 %</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>из %1</source>
        <translation>of %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>из …</source>
        <translation>of …</translation>
    </message>
</context>
<context>
    <name>PdfPageSource</name>
    <message>
        <location filename="../viewer/PdfPageSource.cpp" line="+66"/>
        <source>file not found</source>
        <translation>file not found</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not a valid PDF</source>
        <translation>not a valid PDF</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>password protected</source>
        <translation>password protected</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>unsupported security</source>
        <translation>unsupported security</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>cannot read the PDF</source>
        <translation>cannot read the PDF</translation>
    </message>
</context>
<context>
    <name>PdfText</name>
    <message>
        <location filename="../viewer/PdfText.cpp" line="+36"/>
        <source>not a readable PDF</source>
        <translation>not a readable PDF</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>encrypted, it needs a password</source>
        <translation>encrypted, it needs a password</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>no pages</source>
        <translation>no pages</translation>
    </message>
</context>
<context>
    <name>PngFile</name>
    <message>
        <location filename="../viewer/PngFile.cpp" line="+125"/>
        <source>cannot compress the picture</source>
        <translation>cannot compress the picture</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>no picture to write</source>
        <translation>no picture to write</translation>
    </message>
</context>
<context>
    <name>ProposalsController</name>
    <message>
        <location filename="../names/ProposalsController.cpp" line="+292"/>
        <source>есть</source>
        <translation>exists</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>новая</source>
        <translation>new</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 (%2, %3)</source>
        <translation>%1 (%2, %3)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 — %2 (%3, %4)</source>
        <translation>%1 — %2 (%3, %4)</translation>
    </message>
</context>
<context>
    <name>ReleaseController</name>
    <message>
        <location filename="../fileops/ReleaseController.cpp" line="+37"/>
        <source>Ошибка переноса файла!(Error) %1
%2</source>
        <translation>Cannot move the file %1
%2</translation>
    </message>
    <message>
        <location line="+70"/>
        <source>Папка для удаляемых документов не найдена: %1
Укажите существующую папку на вкладке «Настройки (Options)».</source>
        <translation>The holding folder for deleted documents was not found: %1
Choose an existing folder on the Options tab.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Ошибка удаление вспомог.файлов у файла:%1</source>
        <translation>Cannot delete the side files of %1</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Восстановление невозможно: путь в строке журнала содержит знак &quot;;&quot;, и место файла нельзя определить однозначно. Перенесите файл вручную.</source>
        <translation>Cannot restore: a path in this journal line contains “;”, so where the file belongs cannot be told for certain. Move the file back by hand.</translation>
    </message>
</context>
<context>
    <name>TFormBN</name>
    <message>
        <location filename="../names/UnitBestName.cpp" line="+141"/>
        <source>Выбор наилучшего имени для файла: %1</source>
        <translation>Choose the Best Name for %1</translation>
    </message>
</context>
<context>
    <name>TFormGoToDoc</name>
    <message>
        <location filename="../browse/UnitGoToDoc.cpp" line="+46"/>
        <source>Номер документа должен состоять из цифр!</source>
        <translation>The document number may contain digits only.</translation>
    </message>
</context>
<context>
    <name>TFormHelpNewBook</name>
    <message>
        <location filename="../newbook/UnitHelpNewBook.cpp" line="+16"/>
        <source> Выберети корневую папку.</source>
        <translation> Choose a root folder.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Напечатайте название книги.</source>
        <translation> Type the book name.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> Enter- создать книгу.</source>
        <translation> Enter - create the book.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Esc- выход.</source>
        <translation> Esc - close.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Shift+Enter- создать книгу  и вызать диалог смены имени файла</source>
        <translation> Shift+Enter - create the book and open the Rename the File dialog</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> F9 - вставить текст  из буфера с удалением</source>
        <translation> F9 - paste the clipboard text into the book name field,</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(перевода строки) в поле ввода названия книги.</source>
        <translation>with its line breaks removed.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> Shift-F9 -добавить текст  из буфера к значению поля </source>
        <translation> Shift+F9 - append the clipboard text to the text of the</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ввода &quot;названия книги&quot;.</source>
        <translation>&quot;book name&quot; field.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> F8 - перенести фокус ввода в поле ввода названия книги.</source>
        <translation> F8 - move the focus to the book name field.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Двойной щелчек в поле названий книг- перенос уже </source>
        <translation>Double-click in the list of book names - copy an existing</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>существующего названия книги в поле ввода названия книги.</source>
        <translation>book name into the book name field.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> F1 до F7 быстрый выбор корневых папок библиотеки куда будет</source>
        <translation> F1 to F7 - quick choice of the library root folder that</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>помещена новая книга.</source>
        <translation>the new book goes into.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> Кнопка &quot;поиск&quot;- поиск среди названий книг.</source>
        <translation> The &quot;Search&quot; button - search the book names.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Строка поиска должна  состоять из фрагментов слов.</source>
        <translation> The search text is made of word fragments.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Каждый фрагмент имеет префикс:</source>
        <translation> Each fragment has a prefix:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  &quot;+&quot; -исходная строка str должна  обязательно содержать этот фрагмент</source>
        <translation>  &quot;+&quot; - the name must contain this fragment</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  &quot;-&quot; -исходная строка str НЕ должна  содержать этот фрагмент</source>
        <translation>  &quot;-&quot; - the name must NOT contain this fragment</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  &quot;~&quot; или &quot;/&quot; исходная строка str может  содержать этот фрагмент</source>
        <translation>  &quot;~&quot; or &quot;/&quot; - the name may contain this fragment</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  строка поиска пример:   +процессор -кухонны ~интел ~амд</source>
        <translation>  example:   +processor -kitchen ~intel ~amd</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> Кнопка &quot;не четкий поиск&quot;- Не четкий поиск среди названий книг.</source>
        <translation> The &quot;Fuzzy Search&quot; button - a fuzzy search of the book names:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Это значит, что будут найдены названия книг отличающиеся от</source>
        <translation>it finds the book names that differ least from the text</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>заданного на наименьшую &quot;величину&quot;.</source>
        <translation>that was typed.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> F11 - вставить в поле ввода названия книги запись базы ISBN</source>
        <translation> F11 - put the ISBN database entry into the book name field</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>для первого ISBN, найденного в тексте или имени документа.</source>
        <translation>for the first ISBN found in the document text or name.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source> Клавиши, которые действуют в любой раскладке клавиатуры:</source>
        <translation> Keys that work in any keyboard layout:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> Окно выбора наилучшего имени:</source>
        <translation> The best-name window:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Окно смены имени файла:</source>
        <translation> The file-name correction dialog:</translation>
    </message>
</context>
<context>
    <name>TFormNewBook</name>
    <message>
        <location filename="../newbook/UnitNewBook.cpp" line="+100"/>
        <location line="+366"/>
        <source>%1/%2 байт</source>
        <translation>%1/%2 bytes</translation>
    </message>
    <message>
        <location line="-215"/>
        <source>заголовок документа</source>
        <translation>document title</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>имя файла</source>
        <translation>file name</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>папка документа</source>
        <translation>document folder</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>%1. %2 — %3 · %4 · %5</source>
        <translation>%1. %2 — %3 · %4 · %5</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>есть</source>
        <translation>exists</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>новая</source>
        <translation>new</translation>
    </message>
    <message>
        <location line="+190"/>
        <source>Самая длинная часть имени книги в байтах UTF-8 и предел файловой системы</source>
        <translation>The longest part of the book name in UTF-8 bytes, and the file system&apos;s limit</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Ошибка! Выбери каталог, куда переносить файл!not Dir  !</source>
        <translation>Choose the root folder to file the document into.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Ошибка! Выбери каталок куда переносить файл! Dir not = ALL !</source>
        <translation>Choose one root folder: a document cannot be filed into ALL.</translation>
    </message>
</context>
<context>
    <name>TFormTomesifter</name>
    <message>
        <location filename="../app/Settings.cpp" line="+273"/>
        <location line="+8"/>
        <source> Выбор каталога </source>
        <translation>Choose a Folder</translation>
    </message>
    <message>
        <location line="+6"/>
        <source> Выбор папки </source>
        <translation>Choose a Root Folder</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>*.txt (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <location filename="../app/FilingAndNames.cpp" line="+95"/>
        <source>ISBN, найденные в документе</source>
        <translation>ISBNs found in the document</translation>
    </message>
    <message>
        <location filename="../app/UnitTomesifter.cpp" line="+165"/>
        <source>Копии</source>
        <translation>Copies</translation>
    </message>
</context>
<context>
    <name>TextSelection</name>
    <message>
        <location filename="../viewer/TextSelection.cpp" line="+180"/>
        <source>В выделенной области текст не распознан.</source>
        <translation>No text was recognised in the selected area.</translation>
    </message>
    <message>
        <location line="+177"/>
        <source>На странице нет текста.</source>
        <translation>The page has no text.</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Распознаётся выделенная область...</source>
        <translation>Recognising the selected area...</translation>
    </message>
</context>
</TS>
