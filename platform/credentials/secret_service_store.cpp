#include "platform/credentials/secret_service_store.h"

#include <libsecret/secret.h>

namespace th {

namespace {

const SecretSchema* credential_schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "quorvel.tallyhorn.Credential";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"entry", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// Takes the message out of a GError and frees it.
std::string take_message(GError* error) {
  std::string message = error != nullptr && error->message != nullptr && *error->message != '\0'
                            ? error->message
                            : "Secret Service error";
  if (error != nullptr) g_error_free(error);
  return message;
}

}  // namespace

SecretServiceStore::SecretServiceStore(std::string application)
    : application_(std::move(application)) {}

CredentialRead SecretServiceStore::read(const std::string& entry) {
  GError* error = nullptr;
  gchar* secret =
      secret_password_lookup_sync(credential_schema(), nullptr, &error, "application",
                                  application_.c_str(), "entry", entry.c_str(), nullptr);
  if (error != nullptr) {
    if (secret != nullptr) secret_password_free(secret);
    return {CredentialStatus::failure(take_message(error)), std::nullopt};
  }
  if (secret == nullptr) return {};
  CredentialRead result{CredentialStatus::success(), std::string(secret)};
  secret_password_free(secret);  // wipes the copy libsecret handed out
  return result;
}

CredentialStatus SecretServiceStore::write(const std::string& entry, const std::string& secret) {
  // libsecret takes the secret as a C string: refuse one it would cut short.
  if (secret.find('\0') != std::string::npos)
    return CredentialStatus::failure("the secret holds a NUL character");
  GError* error = nullptr;
  const std::string label = "Tallyhorn " + entry;
  // Storing an item with the same attributes replaces the one already there.
  const gboolean stored = secret_password_store_sync(
      credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
      &error, "application", application_.c_str(), "entry", entry.c_str(), nullptr);
  if (error != nullptr || !stored) return CredentialStatus::failure(take_message(error));
  return CredentialStatus::success();
}

CredentialStatus SecretServiceStore::remove(const std::string& entry) {
  GError* error = nullptr;
  // FALSE without an error means nothing matched, which is a success here.
  secret_password_clear_sync(credential_schema(), nullptr, &error, "application",
                             application_.c_str(), "entry", entry.c_str(), nullptr);
  if (error != nullptr) return CredentialStatus::failure(take_message(error));
  return CredentialStatus::success();
}

}  // namespace th
