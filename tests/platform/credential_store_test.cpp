/*
 * Exercises the in-memory credential store: reading a missing key, replacing writes, removal, and
 * failures injected with fail_with. An injected failure makes read, write and remove report its
 * message until fail_with is called with nullopt.
 */
#include <gtest/gtest.h>

#include "platform/credentials/memory_credential_store.h"

namespace th {
namespace {

TEST(MemoryCredentialStoreTest, ReadWriteReplaceRemove) {
  MemoryCredentialStore store;
  // A missing key is a successful read with no secret.
  CredentialRead read = store.read("key");
  EXPECT_TRUE(read.status.ok);
  EXPECT_FALSE(read.secret);

  EXPECT_TRUE(store.write("key", "one").ok);
  EXPECT_TRUE(store.write("key", "two").ok);  // replaces
  EXPECT_TRUE(store.write("other", "x").ok);
  EXPECT_EQ(store.read("key").secret, "two");

  EXPECT_TRUE(store.remove("key").ok);
  EXPECT_FALSE(store.read("key").secret);
  EXPECT_TRUE(store.remove("key").ok);  // removing a missing entry is fine
  EXPECT_EQ(store.read("other").secret, "x");
}

TEST(MemoryCredentialStoreTest, InjectedFailureChangesNothing) {
  MemoryCredentialStore store;
  ASSERT_TRUE(store.write("key", "kept").ok);
  store.fail_with("The keyring is locked");
  const CredentialRead read = store.read("key");
  EXPECT_FALSE(read.status.ok);
  EXPECT_EQ(read.status.message, "The keyring is locked");
  EXPECT_FALSE(read.secret);
  // The failed write leaves the stored secret unchanged, as the read after clearing shows.
  EXPECT_EQ(store.write("key", "new").message, "The keyring is locked");
  EXPECT_FALSE(store.remove("key").ok);
  store.fail_with(std::nullopt);
  EXPECT_EQ(store.read("key").secret, "kept");
}

}  // namespace
}  // namespace th
