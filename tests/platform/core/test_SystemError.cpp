// The reasons of failed system calls are French, whatever the system's language.
#include "platform/core/SystemError.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace zuk;

// The known codes give a fixed text, with EACCES and EPERM sharing one; a code without a text,
// such as 12345, is reported by its number.
TEST(SystemError, ReasonsAreFrench) {
    const struct {
        int err;
        const char* reason;
    } cases[] = {{EACCES, "accès refusé"}, {EPERM, "accès refusé"}, {ENOENT, "fichier ou dossier introuvable"},
                 {EROFS, "le support n'accepte que la lecture"}, {ENOSPC, "plus de place sur le disque"},
                 {EISDIR, "c'est un dossier"}, {EIO, "erreur de lecture ou d'écriture sur le support"},
                 {12345, "erreur système 12345"}};
    for (const auto& c : cases)
        EXPECT_EQ(systemReason(c.err), QString::fromUtf8(c.reason)) << c.err;
}

TEST(SystemError, FileReasonNamesWhatTheCallLeft) {
    QTemporaryDir dir;
    // The folder "absent" does not exist, so the opening fails with ENOENT.
    QFile file(dir.filePath("absent/fichier.txt"));
    // Cleared so that a value left by an earlier call cannot supply the reason.
    errno = 0;
    EXPECT_FALSE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileReason(file), QStringLiteral("fichier ou dossier introuvable"));
}
