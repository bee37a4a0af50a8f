#pragma once
// The market requests of the window-layout service. The market library
// installs its implementation in the service registry; without one nothing
// is sent.

#include "core/model/window_templates.h"

#include <QString>
#include <QStringList>

namespace tiller {

class TemplateRequests {
 public:
  virtual ~TemplateRequests() = default;
  // The stored layout names and the default one.
  virtual void templateGroupListRequest(const QString& loginId) = 0;
  // The windows of the named layouts (names as the server stores them).
  virtual void templateGroupListMemberRequest(const QStringList& templateNames, const QString& loginId) = 0;
  // Stores the layouts; one sent without windows is dropped by the server.
  virtual void templateGroupListMemberUpdateRequest(const WindowTemplates& templates,
                                                    const QString& defaultTemplateName, const QString& loginId) = 0;

  // The registered implementation, or nullptr.
  static TemplateRequests* find();
};

}  // namespace tiller
