#include "XdgFolders.h"

#include <QDir>

QString XdgFolders::CommonAppData()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative path here.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + u"/.config";
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}
