#pragma once
// The market requests of the master-data load. The market library installs
// its implementation in the service registry; without one nothing is sent
// and each step ends by its time-out.

#include "core/base/enums.h"

#include <QString>

namespace tiller {

class MasterDataRequests {
 public:
  virtual ~MasterDataRequests() = default;
  virtual void hashkeyRequest() = 0;
  virtual void stockListRequest() = 0;
  virtual void brokerlistRequest() = 0;
  virtual void sectorListRequest() = 0;
  virtual void indexListRequest() = 0;
  virtual void memberofindexlistRequest(const QString& indexCode) = 0;
  virtual void parameterRequest(ParameterRequest type) = 0;

  // The registered implementation, or nullptr.
  static MasterDataRequests* find();
};

}  // namespace tiller
