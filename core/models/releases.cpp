/*
 * Maps the releases reply and the update manifest onto their records. Each manifest member name
 * goes through manifest_field to find its field.
 */
#include "core/models/releases.h"

namespace th::models {

// Exact, case-sensitive comparisons: "SHA256" or "Version" gives Other.
ManifestField manifest_field(std::string_view name) {
  if (name == "app") return ManifestField::App;
  if (name == "target") return ManifestField::Target;
  if (name == "channel") return ManifestField::Channel;
  if (name == "version") return ManifestField::Version;
  if (name == "commit") return ManifestField::Commit;
  if (name == "package") return ManifestField::Package;
  if (name == "sha256") return ManifestField::Sha256;
  return ManifestField::Other;
}

void describe(json::Fields<Asset>& f) {
  f.name("Asset");
  f.required("name", &Asset::name);
  f.required("browser_download_url", &Asset::browser_download_url);
}

void describe(json::Fields<Release>& f) {
  f.name("Release");
  // Only each release's file list is read; its other members are skipped.
  f.required("assets", &Release::assets);
}

void describe(json::Fields<Manifest>& f) {
  f.name("Manifest");
  // Declared in the order of ManifestField, so the field's number is its index here.
  f.required("app", &Manifest::app);
  f.required("target", &Manifest::target);
  f.required("channel", &Manifest::channel);
  f.required("version", &Manifest::version);
  f.required("commit", &Manifest::commit);
  f.required("package", &Manifest::package);
  f.required("sha256", &Manifest::sha256);
  // The lambda turns a member name into a field index: "version" gives 3, the fourth declared
  // field. Any unknown name gives 7, past the seven fields, and that member is skipped.
  f.match_names([](std::string_view name) { return static_cast<size_t>(manifest_field(name)); });
}

th::Result<std::vector<Release>, json::Error> parse_releases(std::string_view text) {
  return json::decode<std::vector<Release>>(text);
}

th::Result<Manifest, json::Error> parse_manifest(std::string_view bytes) {
  return json::decode<Manifest>(bytes);
}

}  // namespace th::models
