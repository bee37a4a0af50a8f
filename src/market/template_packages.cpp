/*
 * Turns window layouts into the bytes of the template packages and back, and links both directions
 * to the core. Requests enter through MarketTemplateRequests; replies are decoded completely and
 * then go to the TemplateController, if one is registered. encodeWindowRecord and readWindowRecord
 * mirror each other field by field, so a change of order in one needs the same change in the
 * other. The default layout name is static state that lasts from one name reply to the next.
 */
#include "market/template_packages.h"

#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/bridge/template_requests.h"
#include "core/service/error_code_handler.h"
#include "core/service/template_controller.h"
#include "core/wire/encoder_message.h"
#include "market/market_info_message_handler.h"

#include <QtEndian>

#include <cstring>

namespace tiller {

using E = EncoderMessage;

namespace {

const QString kFailedTitle = QStringLiteral("Get Template Name Failed");

// Narrows to 32 bits, then writes the bit pattern least significant byte first whatever the host's
// order. Example: 1.0 has the bits 0x3F800000 and gives the bytes 00 00 80 3F. The memcpy is the
// defined way to get at the bits; a pointer cast would break the aliasing rules.
QByteArray f32(double value) {
  const float f = float(value);
  quint32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  QByteArray out(4, Qt::Uninitialized);
  qToLittleEndian(bits, out.data());
  return out;
}

// The reverse of f32: byte i lands at bit 8 * i, so 00 00 80 3F becomes 0x3F800000, which is 1.0.
// It reads single bytes because the protocol's other numbers have the opposite byte order. The
// cast to quint32 keeps the shift by 24 in unsigned arithmetic.
double readF32(ByteToObject& c) {
  quint32 bits = 0;
  for (int i = 0; i < 4; ++i) bits |= quint32(c.encrypt1()) << (8 * i);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return double(f);
}

// Takes its argument by value, so the caller's name keeps the marker; the name decoder relies on
// this when it stores the name afterwards.
QString withoutMarker(QString name) { return name.remove(kTemplateMarker); }

class MarketTemplateRequests : public TemplateRequests {
 public:
  void templateGroupListRequest(const QString& loginId) override {
    MarketInfoMessageHandler::templateGroupListRequest(loginId);
  }
  void templateGroupListMemberRequest(const QStringList& templateNames, const QString& loginId) override {
    MarketInfoMessageHandler::templateGroupListMemberRequest(templateNames, loginId);
  }
  void templateGroupListMemberUpdateRequest(const WindowTemplates& templates, const QString& defaultTemplateName,
                                            const QString& loginId) override {
    MarketInfoMessageHandler::templateGroupListMemberUpdateRequest(templates, defaultTemplateName, loginId);
  }
};

}  // namespace

// Of the window's arguments only the stock code travels. A window without one sends an empty text,
// because the field must be present for the sizes behind it to be found.
QByteArray encodeWindowRecord(const ParameterWindow& w) {
  const QVariant code = w.arguments().find(kStockCodeArgument) ? *w.arguments().find(kStockCodeArgument) : QVariant();
  return E::encodeStringField(w.id) + E::encodeStringField(w.title) +
         E::encodeStringField(code.isValid() ? code.toString() : QString()) + f32(w.height) + f32(w.width) +
         f32(w.minHeight) + f32(w.minWidth) + f32(w.x) + f32(w.y);
}

ParameterWindow readWindowRecord(ByteToObject& c) {
  ParameterWindow w;
  w.id = c.readString();
  if (w.id.isEmpty()) w.id = QStringLiteral("Primary");
  w.title = c.readString();
  const QString code = c.readString();
  w.height = readF32(c);
  w.width = readF32(c);
  w.minHeight = readF32(c);
  w.minWidth = readF32(c);
  w.x = readF32(c);
  w.y = readF32(c);
  // An empty code adds no argument, so a window stored without a stock code comes back without one
  // and not with an empty value.
  if (!code.isEmpty()) w.argument->insert(kStockCodeArgument, code);
  return w;
}

TemplateNameList decodeTemplateGroupNameList(const QByteArray& package) {
  ByteToObject c(package, E::kHeaderSize);
  c.readString();  // leading text, not used
  const qint64 count = c.encrypt4();
  TemplateNameList out;
  for (qint64 i = 0; i < count; ++i) {
    const QString name = c.readString();
    const int flag = c.encrypt1();
    // Only the value 1 counts as a flag, and only on a marked name; of several such entries the
    // last wins. Example: "A.web" 1, "B" 1, "C.web" 0 gives the default "A" and all three names in
    // the list.
    if (flag == 1 && name.contains(kTemplateMarker)) out.flaggedDefault = withoutMarker(name);
    out.names << name;
  }
  return out;
}

WindowTemplates decodeTemplateGroupListMember(const QByteArray& package) {
  ByteToObject c(package, E::kHeaderSize);
  c.readString();  // leading text, not used
  const qint64 count = c.encrypt4();
  WindowTemplates out;
  for (qint64 i = 0; i < count; ++i) {
    const QString name = c.readString();
    const qint64 windows = c.encrypt4();
    std::vector<ParameterWindow> list;
    // The windows are read before the name is judged: their texts vary in length, so reading them
    // is the only way to reach the next layout.
    for (qint64 j = 0; j < windows; ++j) list.push_back(readWindowRecord(c));
    // Another terminal's layout: read past and left alone.
    if (name.contains(kTemplateMarker)) out.insert(withoutMarker(name), std::move(list));
  }
  return out;
}

QByteArray createTemplateGroupListMemberUpdateMessage(const QString& clientTag, const WindowTemplates& templates,
                                                      const QString& defaultTemplateName, const QString& loginId) {
  QByteArray body = E::encodeStringField(clientTag) + E::encodeStringField(loginId) +
                    E::encodeLengthList(qint64(templates.size()));
  for (const auto& [name, windows] : templates) {
    body += E::encodeStringField(name + kTemplateMarker);
    // Compares the name without its marker, so defaultTemplateName must come without it too. When
    // it matches no layout of the map, none is flagged.
    body += E::encode1bytebool(name == defaultTemplateName);
    body += E::encodeLengthList(qint64(windows.size()));
    for (const ParameterWindow& w : windows) body += encodeWindowRecord(w);
  }
  return E::buildPlainPackage(kPackageTemplateUpdate, body);
}

void TemplateGroupNameListPKG::onSuccess(const QByteArray& package) {
  const TemplateNameList list = decodeTemplateGroupNameList(package);
  // Stored before the controller is looked up, so the name is kept even if nobody receives this
  // reply. A reply without a usable flag leaves the earlier name in place, and that one is handed
  // on below.
  if (list.flaggedDefault) defaultTemplateName = *list.flaggedDefault;
  if (auto* controller = TemplateGroupListMemberPKG::onGetController())
    controller->onSuccessGetGroupNameList(list.names, defaultTemplateName);
}

void TemplateGroupNameListPKG::onFailed(const QString& message) {
  // The controller serves only as a condition here: without one the refusal is not shown.
  if (TemplateGroupListMemberPKG::onGetController()) NotificationPopup::snackbarFailed(message, kFailedTitle);
}

TemplateController* TemplateGroupListMemberPKG::onGetController() { return TemplateController::find(); }

void TemplateGroupListMemberPKG::onSuccess(const QByteArray& package) {
  const WindowTemplates map = decodeTemplateGroupListMember(package);
  if (auto* controller = onGetController()) controller->onSuccessGetTemplateGroupMember(map);
}

void TemplateGroupListMemberPKG::onFailed(const QString& message) {
  if (onGetController()) NotificationPopup::snackbarFailed(message, kFailedTitle);
}

void installTemplateRequests() {
  registry().put<TemplateRequests>(std::make_shared<MarketTemplateRequests>());
  ErrorPopup::setFailureHandler(kPackageTemplateNames,
                                [](int, const QString& message) { TemplateGroupNameListPKG::onFailed(message); });
  ErrorPopup::setFailureHandler(kPackageTemplateWindows,
                                [](int, const QString& message) { TemplateGroupListMemberPKG::onFailed(message); });
}

}  // namespace tiller
