/*
 * Combines the portal cursor, input and adapters with the base backend's keys, clock and folders
 * into one Platform.
 */
#include "PortalBackend.h"

// Members initialize in declaration order, so m_base exists before its services are taken, and
// m_session before the input and cursor that reference it.
PortalBackend::PortalBackend(std::unique_ptr<Backend> base)
    : m_base(std::move(base)),
      m_session(QDBusConnection::sessionBus()),
      m_input(m_session),
      m_cursor(m_session, m_base->platform().cursor),
      m_windows(m_base->platform().windows),
      m_clipboard(m_base->platform().clipboard),
      m_stop(m_base->platform().stop)
{
}

Platform PortalBackend::platform()
{
    const Platform base = m_base->platform();
    return {m_cursor, m_input, m_clipboard, base.keys, m_windows, base.clock, base.folders, m_stop};
}
