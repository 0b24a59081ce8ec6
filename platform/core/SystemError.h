#pragma once
// The reason of a failed system call, in French, for the messages a user sees.
#include <QString>

class QFileDevice;

namespace zuk {

// The reason for an errno value ("accès refusé", "plus de place sur le disque" ...).
QString systemReason(int err);

// The reason a file operation failed: the errno it left, or else the kind of Qt error.
QString fileReason(const QFileDevice& file);

} // namespace zuk
