// testmod.cpp - a small module for the loader tests. It counts its
// initialisations and reports its exit entry through a callback that the
// test installs. With QV_TESTMOD_INIT_THROWS set, its initialisation
// throws.
#include <qv/qvplatform.h>

#include <cstdlib>
#include <stdexcept>

namespace {

int g_inits = 0;
HINSTANCE g_instance = 0;
void (*g_on_wep)(int16_t) = nullptr;

int init(HINSTANCE instance) {
    if (std::getenv("QV_TESTMOD_INIT_THROWS") != nullptr) throw std::runtime_error("initialisation failed");
    ++g_inits;
    g_instance = instance;
    return 1;
}

extern "C" int16_t TM_WEP(int16_t reason) {
    if (g_on_wep) g_on_wep(reason);
    return 1;
}
extern "C" int TM_INITS(void) { return g_inits; }
extern "C" HINSTANCE TM_INSTANCE(void) { return g_instance; }
extern "C" void TM_ONWEP(void (*fn)(int16_t)) { g_on_wep = fn; }
extern "C" int TM_HIDDEN(void) { return 42; }

const unsigned char kBlob[5] = {1, 2, 3, 4, 5};
const qv_resource kResources[] = {{5, 100, kBlob, sizeof kBlob}};

const qv_export kExports[] = {
    {1, "WEP", reinterpret_cast<FARPROC>(&TM_WEP)},
    {2, "INITS", reinterpret_cast<FARPROC>(&TM_INITS)},
    {3, "INSTANCE", reinterpret_cast<FARPROC>(&TM_INSTANCE)},
    {4, "ONWEP", reinterpret_cast<FARPROC>(&TM_ONWEP)},
    {5, nullptr, reinterpret_cast<FARPROC>(&TM_HIDDEN)},
};

const qv_module kModule = {"QVTEST", kExports, 5, kResources, 1, &init, &TM_WEP};

__attribute__((constructor)) void on_load() { qv_module_attach(&kModule); }
__attribute__((destructor)) void on_unload() { qv_module_detach(&kModule); }

}  // namespace

extern "C" __attribute__((visibility("default"))) const qv_module *qv_module_entry(void) { return &kModule; }
