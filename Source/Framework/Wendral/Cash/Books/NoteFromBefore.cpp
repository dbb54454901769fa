// Whose the note from before the start is (NoteFromBefore.h).
#include "NoteFromBefore.h"

// An acceptor remembered from an earlier check is forgotten, so it cannot claim this one's note.
void NoteFromBefore::CheckBegins(const std::string& strSale, size_t nTenders)
{
    m_strSale = strSale;
    m_nTenders = nTenders;
    m_strTenderOf.clear();
}

void NoteFromBefore::Tendered(const std::string& strAcceptor)
{
    // Without a sale nothing is remembered; a later tender replaces the acceptor before it.
    if (!m_strSale.empty())
        m_strTenderOf = strAcceptor;
}

bool NoteFromBefore::TakeTender(const std::string& strAcceptor, std::string& strSale, size_t& nNumber)
{
    // The empty test keeps an empty acceptor name from matching when no tender was seen.
    if (m_strTenderOf.empty() || m_strTenderOf != strAcceptor)
        return false;
    strSale = m_strSale;
    // After two tenders, this one is number 3.
    nNumber = m_nTenders + 1;
    m_strSale.clear();
    m_strTenderOf.clear();
    return true;
}

std::string NoteFromBefore::TakeReturned()
{
    const std::string strSale = m_strSale;
    m_strSale.clear();
    m_strTenderOf.clear();
    return strSale;
}
