#pragma once
// Why a file operation failed, said in words for the user's messages (Russian source
// texts, translated with the context "FileErrors").
#include <QString>

// The system's reason for an error number, as a short Russian phrase without a final
// full stop ("нет прав доступа"); an error number the program has no words for is
// named by its symbol and number.
QString SystemReason(int code);

// The second line of a failure message: "Причина: " and the reason, with a full stop.
QString ReasonLine(const QString &reason);

// The Russian word "байт" in the form that goes with the number ("1 байт", "2 байта",
// "5 байт").
QString BytesCount(qint64 n);
