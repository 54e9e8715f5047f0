// The message texts that several windows show.
#include "platform/MessageTexts.h"

#include <QCoreApplication>

namespace MessageTexts {
namespace {
// These texts are the toolkit's own English messages, shown as they are in the Russian
// interface too; the translation context is "MessageTexts".
class Texts {
    Q_DECLARE_TR_FUNCTIONS(MessageTexts)
};
}  // namespace

QString CannotOpenFile(const QString &path, const QString &reason) {
    return Texts::tr("Cannot open file \"%1\". %2").arg(path, reason);
}

QString CannotCreateFile(const QString &path, const QString &reason) {
    return Texts::tr("Cannot create file \"%1\". %2").arg(path, reason);
}

QString NotAnInteger(const QString &value) {
    return Texts::tr("'%1' is not a valid integer value").arg(value);
}

}  // namespace MessageTexts
