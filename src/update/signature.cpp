/*
 * Checks an Ed25519 signature with OpenSSL. The raw public key and the decoded base64 signature
 * are size-checked first; only then is the key loaded and a one-shot verification run over the
 * whole buffer.
 */
#include "signature.h"

#include <openssl/evp.h>

#include <memory>

namespace Signature {

namespace {
// Raw Ed25519 public keys are 32 bytes and signatures 64 bytes. Any other size is refused before
// OpenSSL is called.
constexpr qsizetype keyBytes = 32;
constexpr qsizetype signatureBytes = 64;
}  // namespace

bool verify(const QByteArray &publicKey, const QByteArray &signatureBase64, const unsigned char *data, size_t size)
{
    if (publicKey.size() != keyBytes)
        return false;
    // AbortOnBase64DecodingErrors makes any non-base64 character fail the decode instead of being
    // skipped. Trimming first lets surrounding whitespace, such as a trailing newline, pass.
    const auto decoded = QByteArray::fromBase64Encoding(signatureBase64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != signatureBytes)
        return false;
    const QByteArray signature = decoded.decoded;

    // The deleter frees the key on every early return below.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()), keyBytes),
        &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest and engine arguments are null because Ed25519 takes no separate digest. OpenSSL
    // reports success as 1, so any other value refuses.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Ed25519 signs the message itself, in one piece.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), data, size)
           == 1;
}

}  // namespace Signature
