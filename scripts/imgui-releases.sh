# The Dear ImGui releases QUMO supports, oldest first (archives of ../shared/imgui); sourced by the
# matrix and the release scripts.
supported_imgui_releases=(1.50 1.52 1.53 1.60 1.64 1.70 1.76 1.79 1.80 1.84 1.86 1.87 1.89.9 1.90.9 1.91.0
                          1.91.5 1.91.9 1.92.0 1.92.9b 1.92.9b-docking)
