#pragma once
// The renderer's mesh library: every low-poly mesh of the game, built in code and found by name.
//
// Names: "tower", "wall", "ground", "ground_path" (a flat unit square; other "ground_*" too), "env0_*" and
// "env1_*" props (trees, rocks, bushes of the two environments), "archer", "enemy_<kind>" (grunt, runner,
// brute, shaman, giant, skeleton, bat, spider; another kind gets a generic shape), "arrow", "coin",
// "star_popup", "fx_*" (impact, explosion, aura; others get a burst), "range_marker". Any other name draws a
// small cube and is logged once.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "present/Mesh.h"

namespace present {

class Meshes {
public:
    // Builds every named mesh.
    Meshes();

    // The mesh for `name`: the exact mesh, the family's generic one, or the fallback cube (logged
    // once per name). Never null. No allocation once a name has been seen.
    const Mesh& find(const std::string& name);
    // Whether `name` is one of the built meshes (no fallback).
    bool has(std::string_view name) const;
    // The fallback cube.
    const Mesh& fallback() const { return fallback_; }
    // Names of every built mesh.
    std::vector<std::string> names() const;

private:
    const Mesh* resolve(const std::string& name) const;

    std::unordered_map<std::string, Mesh> meshes_;
    // Names already resolved to a family or the fallback (logged once).
    std::unordered_map<std::string, const Mesh*> aliases_;
    Mesh fallback_;
};

}  // namespace present
