/*
 * Declares the drawing functions that the table in iconset.cpp refers to. They share one signature
 * so that it can hold them as plain function pointers. Each receives a painter that is already
 * scaled to the grid and antialiased, over a transparent canvas. The table entry sets the pixel
 * size, so one function can serve several files.
 */
#pragma once

// Every picture of the icon set, each drawn on the 48×48 design grid of canvas.h.

class QPainter;

namespace icongen::pictures {

// Main window and its actions.
void evidenceEmblem(QPainter &p);
void addDatabase(QPainter &p);
void closeDatabase(QPainter &p);
// Used at 64 and at 24 pixels, so its details have to hold at half a pixel per grid unit as well.
void virus(QPainter &p);
void processTree(QPainter &p);
void jet(QPainter &p);
void bookmark(QPainter &p);
// Stored at 96 pixels, two per grid unit.
void notepad(QPainter &p);
void headset(QPainter &p);
void info(QPainter &p);
void funnel(QPainter &p);
void briefcase(QPainter &p);
void camera(QPainter &p);
void tag(QPainter &p);
void timeline(QPainter &p);

// The running system.
void process(QPainter &p);
// Stored at 30 pixels, 0.625 per grid unit, so whole units do not generally fall on pixel edges.
void services(QPainter &p);
void serviceInstalled(QPainter &p);
void chip(QPainter &p);
void windowFrame(QPainter &p);
void networkCard(QPainter &p);
// Its bytes are stored under two file names, so a change shows in both.
void taskPlanning(QPainter &p);
void addTask(QPainter &p);
void deleteTask(QPainter &p);
void computer(QPainter &p);
void registry(QPainter &p);
void rocket(QPainter &p);
void hardDisk(QPainter &p);
void usbStick(QPainter &p);
void usbConnector(QPainter &p);
void run(QPainter &p);
// The three status pictures are stored at 24 pixels, where a line needs two grid units to fill one
// pixel.
void statusGreen(QPainter &p);
void statusRed(QPainter &p);
void statusGray(QPainter &p);

// Documents and event logs.
void officeDocuments(QPainter &p);
void wordDocument(QPainter &p);
void spreadsheet(QPainter &p);
void presentation(QPainter &p);
void eventLog(QPainter &p);
void clearedLog(QPainter &p);

// People and sessions.
void user(QPainter &p);
void users(QPainter &p);
void account(QPainter &p);
void userLoggedOn(QPainter &p);
void userBlocked(QPainter &p);
void userAdded(QPainter &p);
void userDenied(QPainter &p);
void membership(QPainter &p);
void remoteDesktop(QPainter &p);
void remoteLogin(QPainter &p);
void connectionRequest(QPainter &p);
void defender(QPainter &p);

// Network.
void wifi(QPainter &p);
void location(QPainter &p);
void arp(QPainter &p);
void firewall(QPainter &p);
void sharedFolder(QPainter &p);
void route(QPainter &p);
void satellite(QPainter &p);
void udp(QPainter &p);
void dns(QPainter &p);

// Browsers and mail.
void browsers(QPainter &p);
void orangeBrowser(QPainter &p);
void greenBrowser(QPainter &p);
void tealBrowser(QPainter &p);
void redBrowser(QPainter &p);
void brownBrowser(QPainter &p);
// The one picture that goes through encodeIco(), at 32 pixels.
void mail(QPainter &p);

} // namespace icongen::pictures
