#pragma once
// The language of the program's texts: chosen from --lang or the locale, installed as catalogues.
#include <QString>

// The program's source texts are Russian; English comes from the compiled catalogue
// :/i18n/tomesifter_en.qm built into the program. Qt's own texts (dialog buttons, the
// command-line parser) come from Qt's catalogues for the same language.
namespace Language {

// "ru" and "en".
bool IsKnown(const QString &lang);

// The option when it is given ("ru" or "en"); otherwise the user's languages as Qt's
// system locale lists them (LANGUAGE first, then the locale of messages): the first
// that is Russian or English; English when none is.
QString Choose(const QString &option = QString());

// Installs the program's and Qt's catalogues for lang on the running application, in
// place of those of an earlier call; windows made afterwards speak lang. Returns false
// when the program's catalogue is missing.
bool Install(const QString &lang);

// The language of the last Install: "ru" (the source texts) before any.
QString Current();

// "--lang VALUE" or "--lang=VALUE" among args (the first one), empty when none.
QString OptionIn(const QStringList &args);

}  // namespace Language
