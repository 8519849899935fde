#pragma once
// The root of the certificates that the League client presents on its local interfaces (PEM,
// one X.509 certificate). The link trusts it and nothing else.

#include <string_view>

namespace th {

std::string_view league_client_root_pem();

}  // namespace th
