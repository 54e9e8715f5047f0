<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <location filename="../cli/DocumentCli.h" line="+20"/>
        <location filename="../cli/IsbnCli.h" line="+10"/>
        <source>tomesifter-cli: cannot read %1: %2</source>
        <translation>tomesifter-cli: не удалось прочитать %1: %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>tomesifter-cli: reading %1 took more than %2 s: given up</source>
        <translation>tomesifter-cli: чтение %1 заняло больше %2 с: прервано</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>not a file</source>
        <translation>это не файл</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../cli/IsbnCli.h" line="+1"/>
        <source>no such file</source>
        <translation>нет такого файла</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>the reader tomesifter-cli-%1.so is missing beside the tool</source>
        <translation>рядом с программой нет модуля чтения tomesifter-cli-%1.so</translation>
    </message>
    <message>
        <location filename="../cli/cmd_bookmark.cpp" line="+7"/>
        <source>bookmark DOCUMENT TITLE --file BOOKMARKS</source>
        <translation>bookmark ДОКУМЕНТ НАЗВАНИЕ --file ЗАКЛАДКИ</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>tomesifter-cli: no bookmark: %1 is no readable plain file</source>
        <translation>tomesifter-cli: закладка не добавлена: %1 — не обычный файл, доступный для чтения</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>tomesifter-cli: %1</source>
        <translation>tomesifter-cli: %1</translation>
    </message>
    <message>
        <location filename="../cli/cmd_clean_name.cpp" line="+6"/>
        <source>clean-name TEXT</source>
        <translation>clean-name ТЕКСТ</translation>
    </message>
    <message>
        <location filename="../cli/cmd_dupes.cpp" line="+12"/>
        <source>dupes FILE ROOT... [--cache DIR]</source>
        <translation>dupes ФАЙЛ КОРЕНЬ... [--cache ПАПКА]</translation>
    </message>
    <message>
        <location line="+21"/>
        <location line="+16"/>
        <source>tomesifter-cli dupes: cannot read %1</source>
        <translation>tomesifter-cli dupes: не удалось прочитать %1</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>tomesifter-cli dupes: not a folder: %1</source>
        <translation>tomesifter-cli dupes: это не папка: %1</translation>
    </message>
    <message>
        <location filename="../cli/cmd_find.cpp" line="+8"/>
        <source>find FILE TEXT [--first]</source>
        <translation>find ФАЙЛ ТЕКСТ [--first]</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>tomesifter-cli: there is nothing to find in &apos;%1&apos;</source>
        <translation>tomesifter-cli: в «%1» нечего искать</translation>
    </message>
    <message>
        <location line="+7"/>
        <location filename="../cli/cmd_text.cpp" line="+19"/>
        <source>files of this kind have no text layer</source>
        <translation>в файлах этого вида нет текстового слоя</translation>
    </message>
    <message>
        <location filename="../cli/cmd_fuzzy.cpp" line="+6"/>
        <source>fuzzy FIRST SECOND</source>
        <translation>fuzzy ПЕРВЫЙ ВТОРОЙ</translation>
    </message>
    <message>
        <location filename="../cli/cmd_info.cpp" line="+9"/>
        <source>info FILE</source>
        <translation>info ФАЙЛ</translation>
    </message>
    <message>
        <location filename="../cli/cmd_isbn_lookup.cpp" line="+6"/>
        <source>isbn-lookup DATABASE TEXT</source>
        <translation>isbn-lookup БАЗА ТЕКСТ</translation>
    </message>
    <message>
        <location filename="../cli/cmd_isbn_search.cpp" line="+6"/>
        <source>isbn-search DATABASE EXPRESSION</source>
        <translation>isbn-search БАЗА ВЫРАЖЕНИЕ</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>tomesifter-cli: %1 holds no record of an ISBN database; lines skipped: %2</source>
        <translation>tomesifter-cli: в %1 нет ни одной записи базы ISBN, пропущено строк: %2</translation>
    </message>
    <message>
        <location filename="../cli/cmd_match.cpp" line="+6"/>
        <source>match EXPRESSION TEXT</source>
        <translation>match ВЫРАЖЕНИЕ ТЕКСТ</translation>
    </message>
    <message>
        <location filename="../cli/cmd_move.cpp" line="+8"/>
        <source>move SOURCE TARGET</source>
        <translation>move ИСТОЧНИК ЦЕЛЬ</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>tomesifter-cli move: %1 -&gt; %2: %3</source>
        <translation>tomesifter-cli move: %1 -&gt; %2: %3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>tomesifter-cli move: not moved: %1 -&gt; %2: %3</source>
        <translation>tomesifter-cli move: не перенесено: %1 -&gt; %2: %3</translation>
    </message>
    <message>
        <location filename="../cli/cmd_render.cpp" line="+11"/>
        <source>render FILE PAGE OUT.png [--width PIXELS]</source>
        <translation>render ФАЙЛ СТРАНИЦА ВЫХОД.png [--width ПИКСЕЛИ]</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>tomesifter-cli: the renderer tomesifter-cli-%1.so is missing beside the tool</source>
        <translation>tomesifter-cli: рядом с программой нет модуля отрисовки tomesifter-cli-%1.so</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>tomesifter-cli: cannot open %1: %2</source>
        <translation>tomesifter-cli: не удалось открыть %1: %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>tomesifter-cli: page %1 is out of range: %2 has pages 1 to %3</source>
        <translation>tomesifter-cli: страницы %1 нет: в %2 страницы с 1 по %3</translation>
    </message>
    <message>
        <location filename="../cli/cmd_ocr.cpp" line="+45"/>
        <location filename="../cli/cmd_render.cpp" line="+8"/>
        <source>tomesifter-cli: page %1 of %2 cannot be decoded</source>
        <translation>tomesifter-cli: страницу %1 файла %2 не удалось декодировать</translation>
    </message>
    <message>
        <location filename="../cli/cmd_render.cpp" line="+5"/>
        <source>tomesifter-cli: cannot write %1: %2</source>
        <translation>tomesifter-cli: не удалось записать %1: %2</translation>
    </message>
    <message>
        <location filename="../cli/cmd_scan.cpp" line="+7"/>
        <source>scan DIR MASKS [--subdirs] [--filter EXPRESSION]</source>
        <translation>scan ПАПКА МАСКИ [--subdirs] [--filter ВЫРАЖЕНИЕ]</translation>
    </message>
    <message>
        <location filename="../cli/cmd_text.cpp" line="-13"/>
        <source>text FILE PAGE</source>
        <translation>text ФАЙЛ СТРАНИЦА</translation>
    </message>
    <message>
        <location filename="../cli/cmd_ocr.cpp" line="-38"/>
        <source>ocr FILE PAGE [--lang rus+eng]</source>
        <translation>ocr ФАЙЛ СТРАНИЦА [--lang rus+eng]</translation>
    </message>
    <message>
        <location filename="../cli/DocumentCli.h" line="-56"/>
        <source>tomesifter-cli: the page is a number from 1, not &apos;%1&apos;</source>
        <translation>tomesifter-cli: страница — это число от 1, а не «%1»</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>tomesifter-cli: %1 has pages 1 to %2, not %3</source>
        <translation>tomesifter-cli: в %1 страницы с 1 по %2, страницы %3 нет</translation>
    </message>
    <message>
        <location filename="../cli/cmd_titles.cpp" line="+7"/>
        <source>titles ROOT... (--exact EXPRESSION | --fuzzy NAME [--threshold 0..1000])</source>
        <translation>titles КОРЕНЬ... (--exact ВЫРАЖЕНИЕ | --fuzzy НАЗВАНИЕ [--threshold 0..1000])</translation>
    </message>
    <message>
        <location filename="../cli/main.cpp" line="+53"/>
        <source>tomesifter-cli: cannot load %1: %2</source>
        <translation>tomesifter-cli: не удалось загрузить %1: %2</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>tomesifter-cli: the window-free operations of Tomesifter

usage: tomesifter-cli COMMAND [ARGUMENTS]
       tomesifter-cli --help | --version

commands:</source>
        <translation>tomesifter-cli: действия Tomesifter без окна

использование: tomesifter-cli КОМАНДА [АРГУМЕНТЫ]
               tomesifter-cli --help | --version

команды:</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>usage: tomesifter-cli %1</source>
        <translation>использование: tomesifter-cli %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>tomesifter-cli: unknown command &apos;%1&apos; (see tomesifter-cli --help)</source>
        <translation>tomesifter-cli: неизвестная команда «%1» (см. tomesifter-cli --help)</translation>
    </message>
    <message>
        <location filename="../cli/Ocr.h" line="+28"/>
        <source>tomesifter-cli: the recogniser tomesifter-cli-ocr.so is missing beside the tool</source>
        <translation>tomesifter-cli: рядом с программой нет модуля распознавания tomesifter-cli-ocr.so</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>tomesifter-cli: recognising page %1 of %2 took more than %3 s: given up</source>
        <translation>tomesifter-cli: распознавание страницы %1 файла %2 заняло больше %3 с: прервано</translation>
    </message>
    <message>
        <location filename="../cli/cmd_isbn_find.cpp" line="+11"/>
        <source>isbn-find FILE [--db DB] [--ocr]</source>
        <translation>isbn-find ФАЙЛ [--db БАЗА] [--ocr]</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>tomesifter-cli: cannot recognise %1: %2</source>
        <translation>tomesifter-cli: не удалось распознать %1: %2</translation>
    </message>
</context>
</TS>
