<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>CommandLine</name>
    <message>
        <source>Справка: tomesifter --help</source>
        <translation>See tomesifter --help</translation>
    </message>
    <message>
        <source>Tomesifter раскладывает электронные книги и журналы (PDF, DjVu) по папкам книг личной библиотеки.</source>
        <translation>Tomesifter sorts e-books and magazines (PDF, DjVu) into the book folders of a personal library.</translation>
    </message>
    <message>
        <source>Папка программы (ops.txt, baza.Dir, RestoreList.txt) вместо папки исполняемого файла; то же задаёт переменная TOMESIFTER_HOME.</source>
        <translation>Keep the settings and lists (ops.txt, baza.Dir, RestoreList.txt) in DIR instead of the program's own folder; the variable TOMESIFTER_HOME does the same.</translation>
    </message>
    <message>
        <source>ПАПКА</source>
        <translation>DIR</translation>
    </message>
    <message>
        <source>Язык программы: ru или en (без этого параметра — по языку системы).</source>
        <translation>Interface language: ru or en (by default the system's language).</translation>
    </message>
    <message>
        <source>путь</source>
        <translation>path</translation>
    </message>
    <message>
        <source>Папка с документами для этого запуска; если это документ, то его папка, а сам документ будет показан.</source>
        <translation>The documents folder for this run; given a document, its folder, and the document is shown.</translation>
    </message>
    <message>
        <source>[путь]</source>
        <translation>[path]</translation>
    </message>
    <message>
        <source>язык «%1» не знаком; можно ru или en</source>
        <translation>unknown language '%1'; use ru or en</translation>
    </message>
    <message>
        <source>--home: пустое имя папки</source>
        <translation>--home: the folder name is empty</translation>
    </message>
    <message>
        <source>лишние аргументы: %1</source>
        <translation>unexpected arguments: %1</translation>
    </message>
    <message>
        <source>нет такой папки или файла: %1</source>
        <translation>no such folder or file: %1</translation>
    </message>
    <message>
        <source>tomesifter-cli: операции Tomesifter, которым не нужно окно</source>
        <translation>tomesifter-cli: the Tomesifter operations that need no window</translation>
    </message>
    <message>
        <source>использование: tomesifter-cli КОМАНДА [АРГУМЕНТЫ]
               tomesifter-cli --help | --version</source>
        <translation>usage: tomesifter-cli COMMAND [ARGUMENTS]
       tomesifter-cli --help | --version</translation>
    </message>
    <message>
        <source>команды:</source>
        <translation>commands:</translation>
    </message>
</context>
</TS>
