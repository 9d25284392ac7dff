/*
 * Holds the icon resource id the dialog class loads twice.
 */
#pragma once
#define IDI_BINDREK 1
