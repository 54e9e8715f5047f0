// The language of the program's texts: chosen from --lang or the locale, installed as catalogues.
#include "platform/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

#include <utility>

namespace Language {
namespace {
// The language of the installed catalogues, and the catalogues themselves (taken out
// again when another language is installed).
QString g_current = QStringLiteral("ru");
QList<QPointer<QTranslator>> g_installed;
}  // namespace

bool IsKnown(const QString &lang) { return lang == QLatin1String("ru") || lang == QLatin1String("en"); }

QString Choose(const QString &option) {
    if (IsKnown(option))
        return option;
    // Qt's list follows LANGUAGE (a list by preference), then LC_ALL, LC_MESSAGES, LANG.
    for (const QString &tag : QLocale::system().uiLanguages()) {
        switch (QLocale(tag).language()) {
        case QLocale::Russian:
            return QStringLiteral("ru");
        case QLocale::English:
            return QStringLiteral("en");
        default:
            break;
        }
    }
    return QStringLiteral("en");
}

QString Current() { return g_current; }

bool Install(const QString &lang) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    for (const QPointer<QTranslator> &old : std::exchange(g_installed, {})) {
        if (old) {
            QCoreApplication::removeTranslator(old);
            delete old;
        }
    }
    g_current = lang;
    // Qt's catalogue is mapped, not read, so it costs next to nothing at start.
    auto *qt = new QTranslator(app);
    if (qt->load(QStringLiteral("qtbase_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        g_installed << qt;
    } else {
        delete qt;
    }
    // Russian is the language of the source texts: it has no catalogue of its own.
    if (lang == QLatin1String("ru"))
        return true;
    auto *own = new QTranslator(app);
    if (!own->load(QStringLiteral(":/i18n/tomesifter_") + lang)) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    g_installed << own;
    return true;
}

QString OptionIn(const QStringList &args) {
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--"))
            break;
        if (args[i] == QLatin1String("--lang") && i + 1 < args.size())
            return args[i + 1];
        if (args[i].startsWith(QLatin1String("--lang=")))
            return args[i].mid(7);
    }
    return QString();
}

}  // namespace Language
