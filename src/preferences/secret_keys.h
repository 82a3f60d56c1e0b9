#pragma once

namespace vantrel {

// Entry of the protected store holding the service's sign-in token. Named
// here so that a wipe of all data can remove it without the service client.
inline constexpr const char* kServiceTokenEntry = "marlowen_auth_token";

}  // namespace vantrel
