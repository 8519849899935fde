#include "platform/credentials/secret_service_store.h"

#include <libsecret/secret.h>

#include <optional>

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

// True when the bus says that nobody provides the Secret Service and nothing could be started
// to provide it: a desktop without a credential store, not a store that refused.
bool no_service_error(const GError* error) {
  if (error == nullptr || error->domain != G_DBUS_ERROR) return false;
  switch (error->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY:
      return true;
    default:
      return false;
  }
}

// The status of a failed call, told apart as above.
CredentialStatus failure_of(GError* error) {
  const bool unavailable = no_service_error(error);
  std::string message = take_message(error);
  return unavailable ? CredentialStatus::no_store(std::move(message))
                     : CredentialStatus::failure(std::move(message));
}

// Without a session bus no Secret Service can answer. Checked before each call, as libsecret
// reports a missing bus with the same generic errors as any other I/O failure.
std::optional<CredentialStatus> missing_bus() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus != nullptr) {
    g_object_unref(bus);
    if (error != nullptr) g_error_free(error);
    return std::nullopt;
  }
  return CredentialStatus::no_store(take_message(error));
}

}  // namespace

SecretServiceStore::SecretServiceStore(std::string application)
    : application_(std::move(application)) {}

CredentialRead SecretServiceStore::read(const std::string& entry) {
  if (auto no_bus = missing_bus()) return {*no_bus, std::nullopt};
  GError* error = nullptr;
  gchar* secret =
      secret_password_lookup_sync(credential_schema(), nullptr, &error, "application",
                                  application_.c_str(), "entry", entry.c_str(), nullptr);
  if (error != nullptr) {
    if (secret != nullptr) secret_password_free(secret);
    return {failure_of(error), std::nullopt};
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
  if (auto no_bus = missing_bus()) return *no_bus;
  GError* error = nullptr;
  const std::string label = "Tallyhorn " + entry;
  // Storing an item with the same attributes replaces the one already there.
  const gboolean stored = secret_password_store_sync(
      credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
      &error, "application", application_.c_str(), "entry", entry.c_str(), nullptr);
  if (error != nullptr) return failure_of(error);
  if (!stored) return CredentialStatus::failure(take_message(nullptr));
  return CredentialStatus::success();
}

CredentialStatus SecretServiceStore::remove(const std::string& entry) {
  if (auto no_bus = missing_bus()) return *no_bus;
  GError* error = nullptr;
  // FALSE without an error means nothing matched, which is a success here.
  secret_password_clear_sync(credential_schema(), nullptr, &error, "application",
                             application_.c_str(), "entry", entry.c_str(), nullptr);
  if (error != nullptr) return failure_of(error);
  return CredentialStatus::success();
}

}  // namespace th
