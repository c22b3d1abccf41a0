#include "services/secure_store.h"

#include "services/keychain_secure_store.h"

using namespace Qt::StringLiterals;

namespace sonovela {

const Provider<SecureStore> secureStorageProvider{
    "secureStorageProvider", [](Container &) { return std::make_unique<KeychainSecureStore>(u"Sonovela"_s); }};

} // namespace sonovela
