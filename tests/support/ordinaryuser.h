#pragma once
// Root may look into every folder and read every file, so a permission test run as root
// would prove nothing. While an AsOrdinaryUser lives, the calling thread's file-system
// identity is an ordinary user's ("nobody"), and permissions apply as to a cashier; for
// an ordinary user nothing changes. Folders above the tested ones must let others pass.

#include <sys/fsuid.h>
#include <unistd.h>

class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        if (::geteuid() != 0)
            return;
        ::setfsgid(kNobody);
        ::setfsuid(kNobody);
        m_switched = true;
    }
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    // Whether the switch took (asking with an invalid id changes nothing).
    bool active() const { return !m_switched || ::setfsuid(uid_t(-1)) == kNobody; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_switched = false;
};
