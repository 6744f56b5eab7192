/*
 * Defines the numeric identifiers for a test toolbar and its commands.
 */
#pragma once

#define IDR_TESTBAR 300
#define ID_TB_FIRST 32801
#define ID_TB_ANIMATED 32805
#define ID_TB_DROP 32806
#define ID_TB_LAST 32807
