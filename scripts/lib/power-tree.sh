# Sourced by the measure scripts: a laptop's power-supply folder, made in a temporary folder in
# the kernel's shape, and the clock started so that it reads that folder as
# /sys/class/power_supply (a bind mount in a user and mount namespace of its own; the clock is
# the same program, reading the path it always reads).

# make_power_tree FOLDER BATTERIES: an offline mains supply and BATTERIES (0 to 2) batteries
# discharging, each with the attributes a laptop's ACPI battery has.
make_power_tree() {
    local folder=$1 batteries=$2 n battery
    mkdir -p "$folder/AC"
    printf 'Mains\n' >"$folder/AC/type"
    printf '0\n' >"$folder/AC/online"
    for ((n = 0; n < batteries; n++)); do
        battery="$folder/BAT$n"
        mkdir -p "$battery"
        printf 'Battery\n' >"$battery/type"
        printf 'Discharging\n' >"$battery/status"
        printf '1\n' >"$battery/present"
        printf 'Li-ion\n' >"$battery/technology"
        printf 'Normal\n' >"$battery/capacity_level"
        printf '%s\n' "$((80 - 30 * n))" >"$battery/capacity"
        printf '%s\n' "$((40000000 - 15000000 * n))" >"$battery/energy_now"
        printf '50000000\n' >"$battery/energy_full"
        printf '57000000\n' >"$battery/energy_full_design"
        printf '%s\n' "$((9000000 * (1 - n)))" >"$battery/power_now"
        printf '11400000\n' >"$battery/voltage_min_design"
        printf '12100000\n' >"$battery/voltage_now"
        printf '412\n' >"$battery/cycle_count"
        printf '5B10W13975\n' >"$battery/model_name"
        printf 'SMP\n' >"$battery/manufacturer"
        printf '1234\n' >"$battery/serial_number"
    done
}

# start_clock_copy_on_power_tree PROGRAM TREE: as start_clock_copy (virtual-desktop.sh), the
# copy reading TREE as its power-supply folder; its process id in $clock.
start_clock_copy_on_power_tree() {
    if ! unshare --user --map-root-user --mount true 2>/dev/null; then
        echo "$(basename "$0"): cannot make a user and mount namespace here (unshare), so the clock cannot read a power-supply tree of its own." >&2
        exit 1
    fi
    cp "$1" "$work/hovra"
    unshare --user --map-root-user --mount \
        sh -c 'mount --bind "$1" /sys/class/power_supply && exec "$2"' sh "$2" "$work/hovra" \
        >"$work/hovra.log" 2>&1 &
    clock=$!
    pids+=($clock)
}
