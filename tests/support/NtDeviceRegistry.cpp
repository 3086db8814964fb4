#include "NtDeviceRegistry.h"
#include "RegistryFixture.h"

namespace testsupport {

namespace {

// The media class (sound, video and game controllers) and a PCI display adapter.
const char kNtMediaClass[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E96C-E325-11CE-BFC1-08002BE10318}\\0042";
const char kNtPciDevice[] = "System\\CurrentControlSet\\Enum\\PCI\\VEN_10DE&DEV_0020&SUBSYS_00000000&REV_04";

} // namespace

void UseNtDeviceRegistry()
{
    DeleteKeyTree(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class");
    DeleteKeyTree(HKEY_LOCAL_MACHINE, "Enum");
    SetString(HKEY_LOCAL_MACHINE, kNtMediaClass, "DriverDesc", "Bt848 Capture");
    SetString(HKEY_LOCAL_MACHINE, kNtMediaClass, "Driver", "BT848.sys");
    SetString(HKEY_LOCAL_MACHINE, std::string(kNtMediaClass) + "\\DriverData", "Keep", "x");
    const std::string strInstance = std::string(kNtPciDevice) + "\\3&61aaa01&0&08";
    SetString(HKEY_LOCAL_MACHINE, strInstance, "Class", "DISPLAY");
    SetString(HKEY_LOCAL_MACHINE, strInstance + "\\Device Parameters", "Keep", "x");
}

void RemoveNtDeviceRegistry()
{
    DeleteKeyTree(HKEY_LOCAL_MACHINE, kNtMediaClass);
    DeleteKeyTree(HKEY_LOCAL_MACHINE, kNtPciDevice);
}

} // namespace testsupport
