/*
 * Maps failure codes to short French phrases that callers put at the end of their own messages,
 * such as "Ouverture impossible du fichier ... : accès refusé". systemReason works from an errno
 * value, and fileReason picks between errno and the error kind kept by the Qt file object.
 */
#include "platform/core/SystemError.h"

#include <QFileDevice>

#include <cerrno>

namespace zuk {

QString systemReason(int err)
{
    switch (err) {
    case EACCES:
    case EPERM: return QStringLiteral("accès refusé");
    case ENOENT: return QStringLiteral("fichier ou dossier introuvable");
    case EROFS: return QStringLiteral("le support n'accepte que la lecture");
    case ENOSPC: return QStringLiteral("plus de place sur le disque");
    case EDQUOT: return QStringLiteral("quota de disque dépassé");
    case EIO: return QStringLiteral("erreur de lecture ou d'écriture sur le support");
    case EISDIR: return QStringLiteral("c'est un dossier");
    case ENOTDIR: return QStringLiteral("un élément du chemin n'est pas un dossier");
    case EEXIST: return QStringLiteral("le fichier existe déjà");
    case EMFILE:
    case ENFILE: return QStringLiteral("trop de fichiers ouverts");
    case ENOMEM: return QStringLiteral("mémoire insuffisante");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("fichier occupé");
    case EAGAIN: return QStringLiteral("ressource momentanément indisponible");
    case EFBIG: return QStringLiteral("fichier trop volumineux");
    case ENAMETOOLONG: return QStringLiteral("nom de fichier trop long");
    case ELOOP: return QStringLiteral("trop de liens symboliques");
    case EINVAL: return QStringLiteral("opération incorrecte sur ce fichier");
    case ENOLCK: return QStringLiteral("plus aucun verrou disponible");
    case EDEADLK: return QStringLiteral("verrouillage mutuel évité");
    case ENXIO:
    case ENODEV: return QStringLiteral("périphérique introuvable");
    case ESTALE: return QStringLiteral("fichier réseau disparu");
    case EBADF: return QStringLiteral("fichier non ouvert");
    // On Linux ENOTSUP has the same value as EOPNOTSUPP, and EWOULDBLOCK the same as EAGAIN, so a
    // label for either would be a duplicate case there.
    case EOPNOTSUPP: return QStringLiteral("opération non prise en charge");
    case ETIMEDOUT: return QStringLiteral("délai dépassé");
    case EINTR: return QStringLiteral("opération interrompue");
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTUNREACH: return QStringLiteral("réseau inaccessible");
    // An unlisted errno keeps its number in the text, so the cause can still be looked up.
    default: return QStringLiteral("erreur système %1").arg(err);
    }
}

QString fileReason(const QFileDevice& file)
{
    // errno comes first because it is finer than Qt's error kinds. Successful calls need not reset
    // it, so the caller sets errno to 0 just before the file operation, as TextFile does before
    // open and read; otherwise an older failure would be reported. Ask for the reason right after
    // the failure too, since later calls may change errno.
    if (errno != 0)
        return systemReason(errno);
    // Reached when the operation left no errno, so Qt's own classification is all there is to go
    // by.
    switch (file.error()) {
    case QFileDevice::ReadError: return QStringLiteral("erreur de lecture");
    case QFileDevice::WriteError: return QStringLiteral("erreur d'écriture");
    case QFileDevice::PermissionsError: return QStringLiteral("accès refusé");
    case QFileDevice::ResourceError: return QStringLiteral("ressources insuffisantes");
    case QFileDevice::RenameError: return QStringLiteral("renommage impossible");
    case QFileDevice::OpenError: return QStringLiteral("ouverture impossible");
    default: return QStringLiteral("erreur inconnue");
    }
}

} // namespace zuk
