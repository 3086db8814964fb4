// The registry as a user without administrator rights has it on Windows 2000
// and XP: below HKEY_LOCAL_MACHINE every open or create asking for a right to
// change, every create of a missing key, and every value set and delete is
// refused with ERROR_ACCESS_DENIED; reads go through. Wine enforces no
// permissions, so the test program's own registry imports are pointed at
// stand-ins that do, while an instance lives. The code under test must be
// linked into the test program.
#pragma once

namespace testsupport {

class LimitedUser {
public:
    LimitedUser();
    ~LimitedUser();  // restores the entries
    LimitedUser(const LimitedUser &) = delete;
    LimitedUser &operator=(const LimitedUser &) = delete;

    int Refusals() const;  // calls refused so far
};

} // namespace testsupport
