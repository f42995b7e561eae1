// ScaleAll is built with optimisation so that gcc makes a constant-propagated
// clone of its helper, which gprof names "... [clone .constprop.0]".
#pragma once

int ScaleAll(int n);
