#pragma once
// The pages' screens as they are now, put back when this goes: a run or a
// test that provides pages (the root application's start provides the
// shell's own) leaves the registry as it found it for whatever runs next in
// the same process.

#include "shell/pages/cus_nav_route.h"

#include <utility>
#include <vector>

namespace tiller::harness {

class KeptPageFactories {
 public:
  KeptPageFactories() {
    for (const CusPage& p : CusNavRoute::routes()) kept_.emplace_back(p.name(), p.factory());
  }
  ~KeptPageFactories() {
    for (auto& [name, factory] : kept_) CusNavRoute::provide(name, std::move(factory));
  }
  // Nothing is put back.
  void release() { kept_.clear(); }
  KeptPageFactories(const KeptPageFactories&) = delete;
  KeptPageFactories& operator=(const KeptPageFactories&) = delete;

 private:
  std::vector<std::pair<QString, PageFactory>> kept_;
};

}  // namespace tiller::harness
