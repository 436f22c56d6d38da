/*
 * Downloads an update package into a download directory and hands it over for installing. Each
 * transfer appends the received bytes to a partial file beside the package name and feeds the same
 * bytes to a running digest. On completion the digest must match the expected SHA-256 before the
 * partial file is renamed to the package name. Redirects come back as ordinary responses, and each
 * hop starts a new transfer once TransferPolicy allows it. Failures and cancellations show a
 * message, a mandatory update then quits the application, and the fixed-size window grows to fit
 * changing texts.
 */
#include "downloader.h"

#include "transferpolicy.h"
#include "ui_downloader.h"
#include "updateplatform.h"

#include <QDateTime>
#include <QMessageBox>
#include <QMetaEnum>
#include <QNetworkAccessManager>

#include <cmath>
#include <limits>

namespace {
// Marks the file a transfer writes into until its digest has been checked.
const QString partialSuffix = QStringLiteral(".part");

qint64 secondsSinceEpoch()
{
    return QDateTime::currentSecsSinceEpoch();
}
} // namespace

Downloader::Downloader(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Downloader>())
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_ui->setupUi(this);
    // Default location, which setDownloadDir can replace.
    m_downloadDir.setPath(QDir::homePath() + "/Downloads/");

    setWindowIcon(QIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    // Open is offered only after the installer for a stored package was declined.
    m_ui->openButton->setEnabled(false);
    m_ui->openButton->hide();

    connect(m_ui->stopButton, &QPushButton::clicked, this, &Downloader::cancelDownload);
    connect(m_ui->openButton, &QPushButton::clicked, this, &Downloader::installUpdate);

    setFixedSize(minimumSizeHint());
}

Downloader::~Downloader()
{
    clearUp();
}

void Downloader::setDownloadDir(const QString &downloadDir)
{
    if (m_downloadDir.absolutePath() != downloadDir)
        m_downloadDir.setPath(downloadDir);
}

QString Downloader::getDownloadDir() const
{
    return m_downloadDir.absolutePath();
}

bool Downloader::getUseCustomInstallProcedures() const
{
    return m_useCustomInstallProcedures;
}

QString Downloader::sizeText(qint64 bytes)
{
    // Whole units, truncated: 1536 bytes give "1 KB", and 1048575 give "1023 KB".
    if (bytes < 1024)
        return tr("%1 bytes").arg(bytes);
    if (bytes < 1048576)
        return tr("%1 KB").arg(bytes / 1024);
    return tr("%1 MB").arg(bytes / 1048576);
}

QString Downloader::timeText(float seconds)
{
    // NaN comes from zero bytes left at a rate of zero, and it shows as no text at all.
    if (std::isnan(seconds))
        return {};
    // Nothing received yet gives an endless estimate, which no count of hours can hold.
    const float hours = seconds / 3600 + 0.5f;
    if (!(hours < float(std::numeric_limits<int>::max())))
        return tr("unknown");
    // Above two hours, rounded hours are shown: 7300 s gives 2.03 + 0.5, so "about 2 hours".
    // Exactly 7200 falls through and shows as 120 minutes.
    if (seconds > 7200) {
        const int count = int(hours);
        return count > 1 ? tr("about %1 hours").arg(count) : tr("about one hour");
    }
    if (seconds > 60) {
        // Rounded minutes: 90 s gives 1.5 + 0.5 = 2, so "2 minutes", while 61 s gives 1 and the
        // singular text.
        const int count = int(seconds / 60 + 0.5f);
        return count > 1 ? tr("%1 minutes").arg(count) : tr("1 minute");
    }
    // Counts of 0 and of 1 both read "1 second".
    const int count = int(seconds + 0.5f);
    return count > 1 ? tr("%1 seconds").arg(count) : tr("1 second");
}

void Downloader::setUrlId(const QString &url)
{
    m_urlId = url;
}

void Downloader::startDownload(const QUrl &url)
{
    // Each new package starts with no redirects counted, while followRedirect keeps counting
    // across hops.
    m_redirects = 0;
    if (!TransferPolicy::isAllowed(url)) {
        // Refused before any request; the transfer it replaces ends all the same, or it would
        // go on writing under the new package's name.
        clearUp();
        hide();
        failTransfer();
        return;
    }
    beginTransfer(url);
}

void Downloader::setFileName(const QString &file)
{
    // The name passes through TransferPolicy before it builds either the package path or the
    // partial path.
    m_fileName = TransferPolicy::safeFileName(file);
}

void Downloader::setUserAgentString(const QString &agent)
{
    m_userAgent = agent;
}

void Downloader::setUseCustomInstallProcedures(bool custom)
{
    m_useCustomInstallProcedures = custom;
}

void Downloader::setMandatoryUpdate(bool mandatory_update)
{
    m_mandatoryUpdate = mandatory_update;
}

void Downloader::setPackageSha256(const QString &sha256)
{
    m_packageSha256 = sha256;
}

void Downloader::beginTransfer(const QUrl &url)
{
    resetLabels();
    // Drops any previous reply first, so its signals cannot reach the new transfer.
    clearUp();

    QNetworkRequest request(url);
    // With the manual policy a redirect arrives as a finished reply, which finished hands to
    // followRedirect, so TransferPolicy rules on every hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!m_userAgent.isEmpty())
        request.setRawHeader("User-Agent", m_userAgent.toUtf8());
    m_reply = m_manager->get(request);
    m_startTime = secondsSinceEpoch();
    // The start time and the digest are reset on every hop, so the estimate and the digest cover
    // only the request that delivers the package.
    m_hash.reset();

    if (!m_downloadDir.exists())
        m_downloadDir.mkpath(".");
    // Only the partial file belongs to the transfer; a file of the package's name stays until a
    // verified package replaces it.
    QFile::remove(partialPath());

    connect(m_reply, &QNetworkReply::downloadProgress, this, &Downloader::updateProgress);
    connect(m_reply, &QNetworkReply::finished, this, &Downloader::finished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &Downloader::onError);
    connect(m_reply, &QNetworkReply::redirected, this, &Downloader::followRedirect);

    showNormal();
}

void Downloader::resetLabels()
{
    m_ui->progressBar->setValue(0);
    m_ui->stopButton->setText(tr("Stop"));
    m_ui->downloadLabel->setText(tr("Downloading updates"));
    m_ui->timeLabel->setText(tr("Time remaining") + ": " + tr("unknown"));
    // Open belongs to a stored package; a new transfer has none yet.
    m_ui->openButton->setEnabled(false);
    m_ui->openButton->hide();
    setFixedSize(textsSize());
}

QSize Downloader::textsSize()
{
    // The frames cache their size hints until the event loop runs; a text just set must count.
    m_ui->progressFrame->updateGeometry();
    m_ui->widget->updateGeometry();
    return minimumSizeHint();
}

void Downloader::growToTexts()
{
    // Translated texts may be wider than the progress bar. The window only grows, so that
    // changing numbers during a transfer don't make it jump.
    setFixedSize(size().expandedTo(textsSize()));
}

void Downloader::clearUp()
{
    // Does nothing without a reply, so a call while idle, or a second call in a row, changes
    // nothing.
    if (!m_reply)
        return;
    // Disconnecting before close keeps the closing reply from calling finished or onError here.
    // The reply is deleted later because this may run inside one of its own signals.
    m_reply->disconnect(this);
    m_reply->close();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void Downloader::updateProgress(qint64 received, qint64 total)
{
    qDebug() << "updateProgress" << received << total;
    // The body of a redirect response is neither shown nor stored.
    if (!m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl().isEmpty())
        return;

    m_ui->progressBar->setMinimum(0);
    // An unknown total, which Qt reports as -1, switches the bar to its busy state and returns
    // before writeFile.
    if (total < 1) {
        showUnknownSize();
        return;
    }
    m_ui->progressBar->setMaximum(100);
    // For example, 512 of 2048 bytes gives 25.
    m_ui->progressBar->setValue(int(received * 100 / total));
    calculateSizes(received, total);
    calculateTimeRemaining(received, total);
    growToTexts();
    writeFile();
}

void Downloader::showUnknownSize()
{
    // A range of 0 to 0 makes QProgressBar show a busy indicator.
    m_ui->progressBar->setMaximum(0);
    m_ui->progressBar->setValue(-1);
    m_ui->downloadLabel->setText(tr("Downloading Updates") + "...");
    m_ui->timeLabel->setText(QString("%1: %2").arg(tr("Time Remaining"), tr("Unknown")));
    growToTexts();
}

void Downloader::calculateSizes(qint64 received, qint64 total)
{
    m_ui->downloadLabel->setText(tr("Downloading updates") + " (" + sizeText(received) + " "
                                 + tr("of") + " " + sizeText(total) + ")");
}

void Downloader::calculateTimeRemaining(qint64 received, qint64 total)
{
    const qint64 elapsed = secondsSinceEpoch() - m_startTime;
    // Elapsed time is counted in whole seconds, so the first second after a start gives no
    // estimate.
    if (elapsed <= 0)
        return;
    // For example, 1 MB after 2 s is 0.5 MB/s, and 3 MB left give 6 seconds. With nothing received
    // the rate is 0 and the estimate infinite, which timeText shows as unknown.
    const float rate = float(received) / float(elapsed);
    const float estimate = float(total - received) / rate;
    m_ui->timeLabel->setText(tr("Time remaining") + ": " + timeText(estimate));
}

void Downloader::writeFile()
{
    QFile file(partialPath());
    // The file is opened and closed on each progress call; if the open fails, the data stays in
    // the reply for the next call.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray data = m_reply->readAll();
    const qint64 written = file.write(data);
    // The digest covers exactly what reached the file.
    if (written > 0)
        m_hash.addData(data.constData(), int(written));
}

void Downloader::finished()
{
    // An abort from cancelDownload ends the reply with OperationCanceledError; the window is
    // already hidden then, and no error box is shown.
    if (m_reply->error() != QNetworkReply::NoError) {
        qDebug() << "finished" << m_reply->errorString();
        if (m_reply->error() != QNetworkReply::OperationCanceledError)
            failTransfer();
        return;
    }
    if (isRedirect()) {
        // A redirect's body was never written, and followRedirect starts over from the Location
        // header.
        followRedirect(QUrl::fromEncoded(m_reply->rawHeader("Location")));
        return;
    }
    completeTransfer();
}

bool Downloader::isRedirect() const
{
    // Header names are case-insensitive in HTTP; hasRawHeader compares them so.
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 307
        || m_reply->hasRawHeader("Location");
}

void Downloader::followRedirect(const QUrl &location)
{
    // TransferPolicy gets the current URL, the new location and the hops so far, and an empty
    // result refuses the hop.
    const QUrl target = TransferPolicy::redirectTarget(m_reply->url(), location, m_redirects);
    if (target.isEmpty()) {
        failTransfer();
        return;
    }
    ++m_redirects;
    beginTransfer(target);
}

void Downloader::completeTransfer()
{
    // A failed check removes the partial file, so a later transfer does not append to it.
    if (!storePackage()) {
        QFile::remove(partialPath());
        failTransfer();
        return;
    }
    // Emitted before the reply is released, with the path the package now has.
    emit downloadFinished(m_urlId, packagePath());
    clearUp();
    if (m_useCustomInstallProcedures)
        hide();
    else
        installUpdate();
}

bool Downloader::storePackage()
{
    const QByteArray digest = m_hash.result().toHex();
    // toHex gives lower-case hex, so the expected value is lowered before comparing. With no
    // expected digest, nothing is stored.
    if (m_packageSha256.isEmpty() || digest != m_packageSha256.toLower().toLatin1())
        return false;
    // QFile::rename does not overwrite an existing file, so the old package is removed first; it
    // stays in place until this point.
    QFile::remove(packagePath());
    return QFile::rename(partialPath(), packagePath());
}

void Downloader::installUpdate()
{
    // Also reached from the Open button, which offerOpen shows after an install was declined.
    if (m_useCustomInstallProcedures)
        return;

    m_ui->stopButton->setText(tr("Close"));
    m_ui->downloadLabel->setText(tr("Download complete!"));
    m_ui->timeLabel->setText(tr("The installer will open separately") + "...");
    growToTexts();

    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.setInformativeText(tr("Click \"OK\" to begin installing the update"));
    const QString text = m_mandatoryUpdate
        ? tr("In order to install the update, you may need to quit the application. This is a "
             "mandatory update, exiting now will close the application")
        : tr("In order to install the update, you may need to quit the application.");
    box.setText("<h3>" + text + "</h3>");

    // OK starts the package and quits only if it started, and the window hides either way. Cancel
    // quits a mandatory update and otherwise offers the Open button.
    if (box.exec() == QMessageBox::Ok) {
        if (openDownload())
            UpdatePlatform::quitApplication();
        hide();
        return;
    }
    quitIfMandatory();
    offerOpen();
}

void Downloader::offerOpen()
{
    m_ui->openButton->setEnabled(true);
    m_ui->openButton->show();
    m_ui->timeLabel->setText(tr("Click the \"Open\" button to apply the update"));
    growToTexts();
}

bool Downloader::openDownload()
{
    // An empty name leaves no package path to start.
    if (m_fileName.isEmpty()) {
        showError(tr("Cannot find downloaded update!"));
        return false;
    }
    const bool started = UpdatePlatform::startPackage(packagePath());
    if (!started)
        showError(tr("Cannot execute downloaded package!"));
    return started;
}

void Downloader::cancelDownload()
{
    // Nothing running: after a failure, or once a stored package has been offered.
    if (!m_reply || m_reply->isFinished()) {
        quitIfMandatory();
        hide();
        return;
    }

    QMessageBox box;
    box.setWindowTitle(tr("Updater"));
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setText(m_mandatoryUpdate
                    ? tr("Are you sure you want to cancel the download? This is a mandatory "
                         "update, exiting now will close the application")
                    : tr("Are you sure you want to cancel the download?"));
    // Any answer but Yes keeps the transfer running.
    if (box.exec() != QMessageBox::Yes)
        return;

    hide();
    // The transfer may have ended while the question was open.
    if (m_reply)
        m_reply->abort();
    quitIfMandatory();
}

void Downloader::failTransfer()
{
    // Every failure shows this same text, whether the URL was refused, the transfer failed or the
    // digest did not match.
    showError(tr("Cannot execute downloaded package!"));
    quitIfMandatory();
}

void Downloader::showError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, tr("Error"), text, QMessageBox::Close, this);
    box.exec();
}

void Downloader::quitIfMandatory()
{
    if (m_mandatoryUpdate)
        UpdatePlatform::quitApplication();
}

void Downloader::onError(QNetworkReply::NetworkError error)
{
    // Logs only the error's name; finished is what reports a failure to the user.
    qDebug() << "onError" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
}

QString Downloader::packagePath() const
{
    // Joins the sanitized file name to the download directory; partialPath adds ".part" to the
    // same name.
    return m_downloadDir.filePath(m_fileName);
}

QString Downloader::partialPath() const
{
    return m_downloadDir.filePath(m_fileName + partialSuffix);
}
