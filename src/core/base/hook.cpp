/*
 * Keeps a list of live hooks: construction adds one, destruction removes it.
 */
#include "core/base/hook.h"

#include <algorithm>

namespace tiller {

namespace {

// A function-local static exists before the first hook registers, whatever order static objects
// are initialised in.
std::vector<HookBase*>& catalogue() {
  static std::vector<HookBase*> hooks;
  return hooks;
}

}  // namespace

HookBase::HookBase(const char* name) : name_(name) { catalogue().push_back(this); }

HookBase::~HookBase() { std::erase(catalogue(), this); }

const std::vector<HookBase*>& HookBase::all() { return catalogue(); }

void HookBase::resetAll() {
  for (HookBase* hook : catalogue()) hook->reset();
}

}  // namespace tiller
