#pragma once
// Files of a release on disk: their digests, and which listed names may be
// written at all.

#include "core/http/app_file_hash.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tiller::ReleaseFiles {

// A listed name stays inside the folder it is written to: relative, parts
// separated by "/", none of them empty, "." or "..", and no backslash, colon
// (drive letters, streams) or control character anywhere. Names Windows
// cannot hold are refused everywhere: device names (CON, NUL, COM1 ...),
// parts ending in a dot or a blank, and * ? " < > |.
bool isSafeName(const QString& name);

// MD5 as 32 lower-case hexadecimal digits.
QString md5Hex(const QByteArray& bytes);
// The digest of a file's bytes, read in pieces; nothing when it cannot be read.
std::optional<QString> md5OfFile(const QString& path);

// Every file below folder (sub-folders included, links to folders not
// followed) with its name relative to folder, "/" between parts, and its
// digest. Empty when the folder does not exist; unreadable files are left out.
std::vector<AppFileHash> hashFolder(const QString& folder);

// The same for only the given names (a release's list) that are files below
// folder; names that could leave the folder are skipped. Reads nothing else
// of the folder, however much it holds. With Links::Skip a name reached
// through a link (the file or a folder on its way) counts as absent.
enum class Links { Follow, Skip };
std::vector<AppFileHash> hashListed(const QString& folder, const QStringList& names, Links links = Links::Follow);

}  // namespace tiller::ReleaseFiles
