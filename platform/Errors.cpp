/*
 * Factory functions build each error's message from a fixed template, filling the %1 and %2
 * markers with arg.
 */
#include "Errors.h"

EConvertError EConvertError::InvalidInteger(const QString& text)
{
    // The doubled single quotes stay in the text as written, around the value.
    return EConvertError(QStringLiteral("''%1'' ist kein gültiger Integer-Wert").arg(text));
}

EConvertError EConvertError::InvalidBoolean(const QString& text)
{
    return EConvertError(QStringLiteral("''%1'' ist kein gültiger Boolescher Wert").arg(text));
}

EListError EListError::OutOfBounds(int index)
{
    return EListError(QStringLiteral("Index %1 out of bounds").arg(index));
}

EClipboardError EClipboardError::CannotOpen(const QString& systemText)
{
    return EClipboardError(QStringLiteral("Zwischenablage kann nicht geöffnet werden: %1").arg(systemText));
}

EClipboardError EClipboardError::OutOfResources()
{
    return EClipboardError(QStringLiteral("Systemressourcen erschöpft."));
}

EOSError EOSError::FromCode(int code, const QString& systemText)
{
    // Code 0 carries no system error, so the message names neither code nor system text.
    if (code == 0)
        return EOSError(QStringLiteral("Ein Aufruf einer Betriebssystemfunktion ist fehlgeschlagen"));
    // The first arg fills %1 with the code as a decimal number, the second fills the remaining %2.
    return EOSError(QStringLiteral("Systemfehler.  Code: %1.\r\n%2").arg(code).arg(systemText));
}

EIniFileException EIniFileException::CannotWrite(const QString& path, const QString& reason)
{
    // The two-argument arg fills both markers in one pass, so a path that itself contains %2 is
    // not substituted again.
    return EIniFileException(QStringLiteral("In %1 kann nicht geschrieben werden. %2").arg(path, reason));
}

EFCreateError EFCreateError::CannotCreate(const QString& path, const QString& systemText)
{
    return EFCreateError(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(path, systemText));
}

EFOpenError EFOpenError::CannotOpen(const QString& path, const QString& systemText)
{
    return EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(path, systemText));
}

EReadError EReadError::InvalidStream()
{
    return EReadError(QStringLiteral("Invalid stream format"));
}
