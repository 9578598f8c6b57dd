# The README as the package installs it: the parts about using mmedit,
# without the sections about building, testing and the source tree, without
# the pictures (the package holds none), and with the program called by its
# installed name.
BEGIN {
    split("Screens|Two commands|Installing|The web page|For engineers",
          names, "|")
    for (i in names) dropped[names[i]] = 1
}
/^## / {
    heading = substr($0, 4)
    skipping = heading in dropped
}
skipping { next }
/^!\[/ { next }
{
    gsub(/build\//, "")
    print
}
