/*
 * Keeps one pointer to hooks it does not own; null selects a shared do-nothing object.
 */
#include "filetools/mainhooks.h"

namespace {
MainWindowHooks* g_hooks = nullptr;
}

MainWindowHooks& MainHooks() {
  static NoMainWindowHooks none;
  return g_hooks ? *g_hooks : none;
}

void InstallMainHooks(MainWindowHooks* hooks) { g_hooks = hooks; }
