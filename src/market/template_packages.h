#pragma once
// Packages 51, 52 and 53: the stored window layouts of a login id. 51 asks
// for the layout names and which is the default, 52 for the windows of named
// layouts, 53 stores layouts (one sent without windows is dropped by the
// server). Names travel with the marker ".web"; names read back without it
// are not this terminal's and are skipped.
//
// A window travels as id, title and stock code (texts), then height, width,
// minimum height, minimum width, x and y as 32-bit floats, least significant
// byte first (unlike every other number of the protocol).

#include "core/model/window_templates.h"
#include "core/wire/byte_to_object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tiller {

class TemplateController;

inline constexpr int kPackageTemplateNames = 51;
inline constexpr int kPackageTemplateWindows = 52;
inline constexpr int kPackageTemplateUpdate = 53;
inline const QString kTemplateMarker = QStringLiteral(".web");
// The argument of a "Quote" window that a stored layout keeps.
inline const QString kStockCodeArgument = QStringLiteral("stockCode");

// One window as the packages carry it.
QByteArray encodeWindowRecord(const ParameterWindow& window);
// An empty id reads as "Primary"; a stock code becomes the only argument.
ParameterWindow readWindowRecord(ByteToObject& cursor);

struct TemplateNameList {
  QStringList names;                    // as stored, markers included
  std::optional<QString> flaggedDefault;  // without the marker; none when no usable entry is flagged
};

// Reply decoders, from offset 18. Throw RangeError when the package is
// shorter than its layout, before anything is handed on.
TemplateNameList decodeTemplateGroupNameList(const QByteArray& package);
WindowTemplates decodeTemplateGroupListMember(const QByteArray& package);

// Package 53 with every layout of the map, in map order.
QByteArray createTemplateGroupListMemberUpdateMessage(const QString& clientTag, const WindowTemplates& templates,
                                                      const QString& defaultTemplateName, const QString& loginId);

struct TemplateGroupNameListPKG {
  // The default layout name: the last one a reply flagged ("Default" until then).
  inline static QString defaultTemplateName = QStringLiteral("Default");
  // Decodes package 51 and hands the names and the default name on.
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
};

struct TemplateGroupListMemberPKG {
  // The registered layout service, or nullptr (then replies are dropped).
  static TemplateController* onGetController();
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
};

// Registers the layout requests for the core and the failure handlers of
// packages 51 and 52.
void installTemplateRequests();

}  // namespace tiller
