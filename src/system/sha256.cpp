/*
 * Hashes bytes with an OpenSSL digest context: the constructor starts it, addData feeds it and
 * result ends it. m_usable turns false on any failure or on finishing, and every later result is
 * then none.
 */
#include "sha256.h"

#include <openssl/evp.h>

Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    m_usable = m_context && EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context);
}

void Sha256::addData(const QByteArray &bytes)
{
    if (m_usable && EVP_DigestUpdate(m_context, bytes.constData(), size_t(bytes.size())) != 1)
        m_usable = false;
}

std::optional<QByteArray> Sha256::result()
{
    if (!m_usable)
        return std::nullopt;
    // Cleared first, so a second call yields none even when the final step below fails.
    m_usable = false;  // finished
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char *>(digest.data()), &length) != 1 || length != 32)
        return std::nullopt;
    digest.resize(length);
    return digest;
}

std::optional<QByteArray> Sha256::hexResult()
{
    const auto digest = result();
    if (!digest)
        return std::nullopt;
    return digest->toHex();
}
