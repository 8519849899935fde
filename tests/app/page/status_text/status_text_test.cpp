/*
 * Checks page_status_text for each kind: kinds 0 to 2 give fixed messages, kind 2 even with a text
 * passed, and kind 3 gives its text as is or an empty string without one.
 */
#include "app/page/status_text/status_text.h"

#include <gtest/gtest.h>

namespace th {
namespace {

TEST(PageStatusText, Kinds) {
  EXPECT_EQ(page_status_text(0, std::nullopt), "Aucune Saison en cours");
  EXPECT_EQ(page_status_text(1, std::nullopt), "Compte indisponible");
  EXPECT_EQ(page_status_text(2, std::string("ignored")), "Chargement des statistiques…");
  EXPECT_EQ(page_status_text(3, std::string("Base illisible")), "Base illisible");
  EXPECT_EQ(page_status_text(3, std::nullopt), "");
}

}  // namespace
}  // namespace th
