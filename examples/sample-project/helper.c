/* A C helper of the sample project: its strings go through xgettext. */
#include <stdio.h>
#include <libintl.h>

#define _(s) gettext(s)

void print_help(void)
{
    puts(_("Usage: sample [options] FILE"));
    puts(_("Ready"));
}
